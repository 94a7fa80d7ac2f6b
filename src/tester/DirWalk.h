// Hands the entries of one folder that match a mask to OnFile, by absolute path, in name
// order with letter case folded so that runs repeat; optionally the sub-folders' too. The
// process's current folder is never changed.
#pragma once
#include <filesystem>
#include <string>

class CDirWalk {
public:
    virtual ~CDirWalk() = default;

    // False when `folder` is not a folder that can be listed (nothing is handed on then).
    // Without `recurse`, a sub-folder whose name matches the mask is handed on like a file,
    // unless its name begins with "."; with it, files only, from every sub-folder down.
    bool Walk(const std::filesystem::path& folder, const std::string& mask, bool recurse);
    // Entries handed to OnFile by the last walk.
    int m_nCount = 0;

protected:
    virtual void OnFile(const std::filesystem::path&) {}

private:
    void WalkFolder(const std::filesystem::path& folder, const std::string& mask, bool recurse);
};
