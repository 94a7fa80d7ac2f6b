// The engine's door to the operating system: one open file read and written at offsets. What it
// writes is listed with the durability unit (platform/Durability.h), which syncs it. Failures come
// back as a Status naming the path and the system's error.
#pragma once
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileNames.h"
#include "platform/Result.h"

namespace xbase {

class CFile {
public:
    CFile() = default;
    ~CFile();
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;
    CFile(const CFile&) = delete;  // owns a descriptor; a copy would close it twice
    CFile& operator=(const CFile&) = delete;

    // Opens an existing file for reading and writing (read-only when writing is refused). Nothing
    // is ever written through a name that another file's writes share: a symbolic link in the
    // file's place is refused (sysError ELOOP), and so is a file opened for writing with a
    // second name outside its folder, a hard link (sysError EMLINK).
    [[nodiscard]] Status Open(const std::string& path);
    // Creates the file empty at a fresh name (durability::TempNameBeside): a file, or a link
    // another user placed there, is never written through but refused.
    [[nodiscard]] Status Create(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // Reads up to `size` bytes; fewer only at end of file. `got` receives the count.
    [[nodiscard]] Status ReadAt(std::uint64_t offset, void* out, std::size_t size, std::size_t& got) const;
    // Reads exactly `size` bytes or fails (Errc::BadFormat when the file ends first).
    [[nodiscard]] Status ReadExact(std::uint64_t offset, void* out, std::size_t size) const;
    [[nodiscard]] Status WriteAt(std::uint64_t offset, std::string_view bytes);
    [[nodiscard]] Status Truncate(std::uint64_t size);
    // Syncs this file now (the durability unit's list is told).
    [[nodiscard]] Status Sync();
    [[nodiscard]] Result<std::uint64_t> Size() const;
    // Modification time in nanoseconds since the epoch.
    [[nodiscard]] Result<std::uint64_t> ModifiedNs() const;
    // Size and last change (ns) from one stat call.
    [[nodiscard]] Result<std::pair<std::uint64_t, std::uint64_t>> SizeAndModifiedNs() const;
    // Identity of the file (device and inode), to share one table between several opens.
    [[nodiscard]] Result<std::pair<std::uint64_t, std::uint64_t>> Identity() const;

private:
    int m_fd = -1;
    std::string m_path;
    int m_refusedWrite = 0;  // opened for reading only: why writing was refused (an errno)
};

// Names in a folder without regard to letter case (platform/FileNames.h), as the engine calls them.
using ::FindNoCase;
using ::RemoveNoCase;
using ::SplitPath;

// `path` with its folder resolved to the real one (the folder's answer is kept, as the folders
// of a database do not move while it is open): one name for a file, however it was reached.
std::string RealPathOf(const std::string& path);

// Identity (device and inode) of the file at `path`; NotFound when there is none.
[[nodiscard]] Result<std::pair<std::uint64_t, std::uint64_t>> IdentityOf(const std::string& path);

// A folder's identity and the times its names last changed: a name made, removed or renamed in
// it moves them, and its change time cannot be set back.
struct FolderStamp {
    std::uint64_t device = 0, inode = 0, changedNs = 0, modifiedNs = 0;
    bool operator==(const FolderStamp&) const = default;
    std::uint64_t LatestNs() const { return changedNs > modifiedNs ? changedNs : modifiedNs; }
};
[[nodiscard]] Result<FolderStamp> FolderStampOf(const std::string& folder);

// Bytes this process wrote through CFile::WriteAt since it started (benchmarks print it).
std::uint64_t BytesWritten();

std::uint16_t GetU16(const void* p);
std::uint32_t GetU32(const void* p);
std::uint64_t GetU64(const void* p);
void PutU16(void* p, std::uint16_t v);
void PutU32(void* p, std::uint32_t v);
void PutU64(void* p, std::uint64_t v);

}  // namespace xbase
