/*
 * Mounts a size-limited tmpfs over a folder for the object's life, copying the folder's files out
 * and back so they stay visible. FreeBytes asks statvfs, and LeaveFree grows a filler file until
 * that answer reaches the target.
 */
#include "support/SmallDisk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

SmallDisk::SmallDisk(const std::string& folder, std::size_t bytes) : m_folder(folder), m_filler(folder + "filler")
{
    // What the folder holds now is kept beside it while the tmpfs is mounted over it.
    TempFolder keep;
    std::error_code ec;
    // The mount hides the folder's own files, hence the copy. On failure nothing is mounted and
    // Made() stays false.
    fs::copy(folder, keep.Path(), fs::copy_options::recursive, ec);
    if (ec) {
        m_why = "cannot keep the folder's files: " + ec.message();
        return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    // "size=" caps the new filesystem at `bytes`.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        m_why = std::string("cannot mount a tmpfs (") + std::strerror(errno) + "): the test needs root";
        return;
    }
    m_mounted = true;
    fs::copy(keep.Path(), folder, fs::copy_options::recursive, ec);
    if (ec) m_why = "cannot copy the folder's files onto the tmpfs: " + ec.message();
    for (const auto& entry : fs::directory_iterator(keep.Path(), ec)) fs::remove_all(entry.path(), ec);
}

SmallDisk::~SmallDisk()
{
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
}

bool SmallDisk::LeaveFree(std::size_t bytes)
{
    std::ofstream out(m_filler, std::ios::binary | std::ios::app);
    const std::string page(4096, '\0');
    // Page by page, then byte by byte for the last one: tmpfs hands out whole pages.
    while (out && FreeBytes() > bytes) {
        // Writes at most a page, and never more than the excess. With 12288 free and a target of
        // 3000, it writes 4096, then 4096, then 1096, which takes a whole page and leaves 0. A
        // refused write ends the loop.
        out.write(page.data(), static_cast<std::streamsize>(std::min(page.size(), FreeBytes() - bytes)));
        out.flush();
    }
    return FreeBytes() <= bytes;
}

void SmallDisk::FreeAll()
{
    std::error_code ec;
    fs::remove(m_filler, ec);
}

std::size_t SmallDisk::FreeBytes() const
{
    struct statvfs st {};
    // A failed statvfs reports 0 free, which ends LeaveFree's loop and makes it answer true.
    if (::statvfs(m_folder.c_str(), &st) != 0) return 0;
    return static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
}
