/*
 * Asks the file system how many bytes this user may still write.
 */
#include "platform/DiskSpace.h"

#include <sys/statvfs.h>

std::optional<std::uint64_t> FreeBytes(const std::string& folder)
{
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0) return std::nullopt;
    // Blocks free to unprivileged users times fragment size: 10 blocks of 4096 give 40960.
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}
