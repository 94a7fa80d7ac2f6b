// Keeps one instance of the program per user: an exclusive flock on a lock file, held for the
// life of the object. The kernel drops it when the process ends, however it ends.
#pragma once
#include <string>

#include "platform/Result.h"

class CInstanceLock {
public:
    // Busy when another open of the file holds the lock (flock locks belong to the open file
    // description, so a second open in the same process conflicts too); Io when the file
    // cannot be opened. The descriptor is close-on-exec: a child never inherits the lock.
    [[nodiscard]] static Result<CInstanceLock> Acquire(const std::string& path);

    CInstanceLock(CInstanceLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CInstanceLock& operator=(CInstanceLock&& other) noexcept;
    CInstanceLock(const CInstanceLock&) = delete;  // owns a descriptor; copying would unlock twice
    CInstanceLock& operator=(const CInstanceLock&) = delete;
    ~CInstanceLock();

private:
    explicit CInstanceLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};
