// A folder on a small filesystem of its own that a test can fill up: a tmpfs mounted over the
// folder, what the folder held copied onto it. A full disk as the program meets it, every
// write that needs room refused with ENOSPC while rewrites in place still succeed.
// Mounting needs root; where it is refused the disk is not made and Why() says so.
#pragma once
#include <cstddef>
#include <string>

class SmallDisk {
public:
    // `folder` ends in "/"; `bytes` is the filesystem's size.
    SmallDisk(const std::string& folder, std::size_t bytes);
    // Detached lazily: files still open on it (a document's tables) keep it until closed.
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Made() const { return m_mounted; }
    const std::string& Why() const { return m_why; }
    // Fills the disk with a file of its own until no more than `bytes` are free (the
    // filesystem counts in pages: a size between two pages leaves the lower one).
    bool LeaveFree(std::size_t bytes);
    // Removes the filler: the room it took is free again.
    void FreeAll();
    // The bytes free now.
    std::size_t FreeBytes() const;

private:
    std::string m_folder;
    std::string m_filler;
    bool m_mounted = false;
    std::string m_why;
};
