// The engine's door to the operating system: one open file read and written at offsets, and the
// folder operations the engine needs (finding a name without regard to case, replacing a file
// whole). Failures come back as a Status naming the path and the system's error.
#pragma once
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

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

    // Opens an existing file for reading and writing (read-only when writing is refused).
    [[nodiscard]] Status Open(const std::string& path);
    // Creates the file empty, replacing one of the same name.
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
    // Syncs this file now (see also SyncWrittenFiles).
    [[nodiscard]] Status Sync();
    [[nodiscard]] Result<std::uint64_t> Size() const;
    // Modification time in nanoseconds since the epoch.
    [[nodiscard]] Result<std::uint64_t> ModifiedNs() const;
    // Size and last change (ns) from one stat call.
    [[nodiscard]] Result<std::pair<std::uint64_t, std::uint64_t>> SizeAndModifiedNs() const;
    // Identity of the file (device and inode), to share one table between several opens.
    [[nodiscard]] Result<std::pair<std::uint64_t, std::uint64_t>> Identity() const;

private:
    friend Status SyncWrittenFiles();
    void MarkWritten();

    int m_fd = -1;
    std::string m_path;
    bool m_unsynced = false;  // written since its last sync; listed for SyncWrittenFiles
    int m_refusedWrite = 0;   // opened for reading only: why writing was refused (an errno)
};

// Syncs to the disk every file written and every folder given a new file through CFile since
// the last call, closed ones included, each once: the call an operation makes before it tells
// the user its work is done. Writes between two calls reach the disk in any order, or not at
// all should the power fail; what was there at the last call stays. The first failure is
// returned, after every file was tried. `rank` orders the syncs (lowest first; within a rank
// memo files first, then by path):
// a power cut in the middle keeps the files synced before it.
[[nodiscard]] Status SyncWrittenFiles(const std::function<int(const std::string& path)>& rank = {});
// Syncs the folder's names (a file renamed into it, created or deleted); `folder` ends in "/".
// A folder that is gone is no error.
[[nodiscard]] Status SyncFolder(const std::string& folder);

// The folder of `path` (ending in "/", "./" when it names none) and the file's name.
std::pair<std::string, std::string> SplitPath(const std::string& path);

// `path` with its folder resolved to the real one (the folder's answer is kept, as the folders
// of a database do not move while it is open): one name for a file, however it was reached.
std::string RealPathOf(const std::string& path);

// Identity (device and inode) of the file at `path`; NotFound when there is none.
[[nodiscard]] Result<std::pair<std::uint64_t, std::uint64_t>> IdentityOf(const std::string& path);

// The existing file whose name equals the last part of `path` without regard to ASCII letter
// case, in the folder of `path`; the exact name wins when present. "" when there is none.
std::string FindNoCase(const std::string& path);
// Deletes every file of the folder whose name equals the last part of `path` in any letter case.
// A missing file is no error.
[[nodiscard]] Status RemoveNoCase(const std::string& path);
// Writes `bytes` to a new file beside `path`, syncs it and renames it over `path`: the old file
// stays whole until the new one is complete. Files of the same name in another letter case are
// removed afterwards, so one spelling remains.
[[nodiscard]] Status ReplaceFile(const std::string& path, std::string_view bytes);
// A fresh name beside `path` for a file that will be renamed over it: `path` + ".tmp" + the
// process id + "-" + a counter.
std::string TempNameBeside(const std::string& path);
// Deletes the files of `folder` (ends in "/") that TempNameBeside named beside a table, memo or
// index file for a process that is gone: a killed rename's leftovers. The number deleted.
[[nodiscard]] Result<int> RemoveLeftoverTemps(const std::string& folder);
// Renames `from` over `to`, then removes other spellings of `to`, then syncs the folder.
[[nodiscard]] Status RenameOver(const std::string& from, const std::string& to);

// Gives the file at `from` a second name `to` (a hard link): a backup that costs no copy.
[[nodiscard]] Status LinkFile(const std::string& from, const std::string& to);

// Bytes this process wrote through CFile::WriteAt since it started (benchmarks print it).
std::uint64_t BytesWritten();

// For tests: the `failAt`-th call from now that changes a file or folder (create, write,
// truncate, sync, rename, link), counting from 1, fails with the system's error `err` (EIO:
// an I/O error; ENOSPC: a full disk); 0 turns it off.
void InjectIoFailure(int failAt, int err = EIO);
// For tests: the first change to a file whose path holds `pathPart` fails as an I/O error, once
// ("/Results.dbf" fails the Results table's next rewrite); "" turns it off.
void InjectIoFailureFor(std::string pathPart);

std::uint16_t GetU16(const void* p);
std::uint32_t GetU32(const void* p);
std::uint64_t GetU64(const void* p);
void PutU16(void* p, std::uint16_t v);
void PutU32(void* p, std::uint32_t v);
void PutU64(void* p, std::uint64_t v);

}  // namespace xbase
