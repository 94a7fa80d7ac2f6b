// The folder picker behind every Browse button that asks for a folder: file-system folders
// only, with the program's fixed title.
#pragma once
#include <string>

class QWidget;

class CFolderBrowser {
public:
    static constexpr const char* kTitle = "Select folder for User database.";

    explicit CFolderBrowser(QWidget* owner) : m_pOwner(owner) {}
    // mb::kIdOk with the chosen folder in m_strPath, or mb::kIdCancel with m_strPath as it was.
    // The browser starts at the user's home folder, whatever m_strPath holds.
    int DoModal();

    std::string m_strPath;

private:
    QWidget* m_pOwner;
};
