#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Result<CInstanceLock> CInstanceLock::Acquire(const std::string& path)
{
    // O_NOFOLLOW: a link planted at the lock path must not make us create or lock another file.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return IoError("cannot open lock file " + path, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Status::Busy(path + " is held by another instance");
        return IoError("cannot lock " + path, err);
    }
    return CInstanceLock(fd);
}

CInstanceLock& CInstanceLock::operator=(CInstanceLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

CInstanceLock::~CInstanceLock()
{
    if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor releases the lock
}
