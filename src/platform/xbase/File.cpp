/*
 * Wraps one POSIX descriptor per CFile for reads and writes at given offsets, next to helpers for
 * little-endian integers, real paths, file identities and folder stamps. Open accepts only a
 * regular file reached without a symbolic link, and refuses a writable file that also has a name
 * outside its folder. Create only ever makes a new name. WriteAt, Truncate and Sync check with the
 * durability unit whether to fail now, and report the path as written or synced. A written-byte
 * counter and a cache of resolved folders are process-wide state, kept without locks.
 */
#include "platform/xbase/File.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Durability.h"

namespace xbase {

namespace {

// Only a WriteAt that wrote every byte adds to this, so a failed write adds nothing.
std::uint64_t g_bytesWritten = 0;  // the engine runs on one thread (see DataFile.h)

// How many names in `folder` the file `file` has. A second name in the folder itself (the name
// a memo compress keeps the old file under for its undo) touches no other folder; one anywhere
// else would share every write made in place.
nlink_t NamesInFolder(const std::string& folder, const struct stat& file)
{
    // A folder that cannot be opened counts 0 names, which is below any link count above 1, so
    // Open then refuses the writable linked file.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    nlink_t names = 0;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW stats a symbolic link itself, so a link naming the file is not
        // counted as one of its names; entries that fail to stat are skipped.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == file.st_dev &&
            st.st_ino == file.st_ino)
            ++names;
    }
    ::closedir(dir);
    return names;
}

}  // namespace

std::uint64_t BytesWritten() { return g_bytesWritten; }

CFile::~CFile() { Close(); }

// The source is left with -1, so its destructor closes nothing.
CFile::CFile(CFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_refusedWrite(other.m_refusedWrite)
{
}

CFile& CFile::operator=(CFile&& other) noexcept
{
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_refusedWrite = other.m_refusedWrite;
    }
    return *this;
}

Status CFile::Open(const std::string& path)
{
    Close();
    // O_NOFOLLOW: a symbolic link in a file's place would have every write land in whatever it
    // names, another folder's table or any file of the user's (ELOOP). O_NONBLOCK so that a FIFO
    // in a file's place cannot hang the open; cleared below.
    constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    // Only refused access, a read-only file system or a directory lead to the read-only retry.
    // Example: a table on a read-only mount opens with m_refusedWrite = EROFS. A directory gets
    // through the retry but fails the regular-file check below.
    int fd = ::open(path.c_str(), O_RDWR | kFlags);
    int refusedWrite = 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) {
        refusedWrite = errno;
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) {
        int err = errno;
        // A missing file comes back as NotFound rather than an I/O error, so callers can tell the
        // two apart.
        return err == ENOENT ? Status::NotFound("no file " + path) : IoError("open " + path, err);
    }
    // A folder, device or pipe in a file's place (/dev/zero has no end) is refused before any read.
    struct stat st {};
    // fstat on the open descriptor checks the very file that will be read, not whatever the name
    // points to by then.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::BadFormat(path + " is not a regular file");
    }
    // A file korv may only read shares no write, whatever names it has.
    if (refusedWrite == 0 && st.st_nlink > 1 && NamesInFolder(SplitPath(path).first, st) < st.st_nlink) {
        ::close(fd);
        // Example: a file with one name here and one in another folder has st_nlink 2, but the
        // scan finds 1, so it is refused; two names both in this folder count 2 and pass.
        return Status::Io(path + " has another name outside its folder (a hard link): a write to it would change " +
                          "that file too")
            .WithSysError(EMLINK);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_path = path;
    m_refusedWrite = refusedWrite;
    return {};
}

Status CFile::Create(const std::string& path)
{
    Close();
    // With O_CREAT, O_EXCL fails on any existing name, including a symbolic link, instead of
    // opening it.
    int fd = durability::FailsNow(path) ? -1
                                        : ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return IoError("create " + path, errno);
    m_fd = fd;
    m_path = path;
    m_refusedWrite = 0;
    // Both the folder that gained a name and the new file are reported to the durability unit.
    durability::NoteNamed(SplitPath(path).first);
    durability::NoteWritten(path);
    return {};
}

void CFile::Close()
{
    // Resetting to -1 makes a second Close, or the destructor after it, do nothing.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

Status CFile::ReadAt(std::uint64_t offset, void* out, std::size_t size, std::size_t& got) const
{
    got = 0;
    auto* p = static_cast<char*>(out);
    // pread may return fewer bytes than asked, so the loop resumes at got and retries EINTR. A
    // return of 0 means end of file and ends the loop without error. Example: asking 100 bytes at
    // offset 950 of a 1000-byte file gives got = 50 and an ok status.
    while (got < size) {
        ssize_t n = ::pread(m_fd, p + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return IoError("read " + m_path, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return {};
}

Status CFile::ReadExact(std::uint64_t offset, void* out, std::size_t size) const
{
    std::size_t got = 0;
    if (Status st = ReadAt(offset, out, size, got); !st.ok()) return st;
    // A short file is a format error, not an I/O error. The message gives the offset where the
    // bytes ran out.
    if (got != size)
        return Status::BadFormat(m_path + " ends at " + std::to_string(offset + got) + ", inside what it announces");
    return {};
}

Status CFile::WriteAt(std::uint64_t offset, std::string_view bytes)
{
    std::size_t done = 0;
    // A file opened for reading only: the reason its opening for writing was refused, not the
    // descriptor's own complaint, says why.
    if (m_refusedWrite != 0) return IoError("write " + m_path, m_refusedWrite);
    // A failure requested by the durability unit is returned before any byte is written and before
    // the path is reported as written.
    if (durability::FailsNow(m_path)) return IoError("write " + m_path, errno);
    durability::NoteWritten(m_path);
    // Partial pwrite results are continued from done. If a later call fails, the bytes already
    // written stay in the file and are not added to the counter.
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return IoError("write " + m_path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    g_bytesWritten += bytes.size();
    return {};
}

Status CFile::Truncate(std::uint64_t size)
{
    // Here the path is reported as written before the failure check, the reverse of WriteAt's
    // order.
    if (m_refusedWrite != 0) return IoError("truncate " + m_path, m_refusedWrite);
    durability::NoteWritten(m_path);
    if (durability::FailsNow(m_path) || ::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return IoError("truncate " + m_path, errno);
    return {};
}

Status CFile::Sync()
{
    // fdatasync flushes the data and the metadata needed to read it back, such as the size. Only a
    // successful sync is reported to the durability unit.
    if (durability::FailsNow(m_path) || ::fdatasync(m_fd) != 0) return IoError("sync " + m_path, errno);
    durability::NoteSynced(m_path);
    return {};
}

Result<std::uint64_t> CFile::Size() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return IoError("stat " + m_path, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

Result<std::uint64_t> CFile::ModifiedNs() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return IoError("stat " + m_path, errno);
    // Seconds and nanoseconds are joined into one count. Example: tv_sec 2 and tv_nsec 5 give
    // 2000000005.
    return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
}

Result<std::pair<std::uint64_t, std::uint64_t>> CFile::SizeAndModifiedNs() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return IoError("stat " + m_path, errno);
    // Size and time come from a single fstat, so both describe the same moment.
    return std::pair<std::uint64_t, std::uint64_t>{
        static_cast<std::uint64_t>(st.st_size),
        static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
}

Result<std::pair<std::uint64_t, std::uint64_t>> CFile::Identity() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return IoError("stat " + m_path, errno);
    return std::pair<std::uint64_t, std::uint64_t>{st.st_dev, st.st_ino};
}

std::string RealPathOf(const std::string& path)
{
    // Cached by the folder string as written. A folder that realpath cannot resolve is kept as
    // given, and that answer is cached too.
    static std::map<std::string, std::string> realFolders;  // the engine runs on one thread
    auto [folder, name] = SplitPath(path);
    auto it = realFolders.find(folder);
    if (it == realFolders.end()) {
        char buf[PATH_MAX];
        const char* real = ::realpath(folder.c_str(), buf);
        it = realFolders.emplace(folder, real ? std::string(real) + "/" : folder).first;
    }
    return it->second + name;
}

Result<std::pair<std::uint64_t, std::uint64_t>> IdentityOf(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, unlike Open, so a link reports its target's identity.
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        return err == ENOENT ? Status::NotFound("no file " + path) : IoError("stat " + path, err);
    }
    return std::pair<std::uint64_t, std::uint64_t>{st.st_dev, st.st_ino};
}

Result<FolderStamp> FolderStampOf(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return IoError("stat " + folder, errno);
    auto ns = [](const timespec& t) {
        return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
    };
    // Holds the folder's device and inode, plus its change and modification times in nanoseconds.
    return FolderStamp{st.st_dev, st.st_ino, ns(st.st_ctim), ns(st.st_mtim)};
}

std::uint16_t GetU16(const void* p)
{
    auto* b = static_cast<const unsigned char*>(p);
    // Low byte first. Example: bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t GetU32(const void* p)
{
    auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint64_t GetU64(const void* p)
{
    auto* b = static_cast<const unsigned char*>(p);
    // The low 32-bit word comes first, then the high word shifted up.
    return static_cast<std::uint64_t>(GetU32(b)) | (static_cast<std::uint64_t>(GetU32(b + 4)) << 32);
}

void PutU16(void* p, std::uint16_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(void* p, std::uint32_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    // Example: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutU64(void* p, std::uint64_t v)
{
    PutU32(p, static_cast<std::uint32_t>(v));
    PutU32(static_cast<unsigned char*>(p) + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace xbase
