#include "platform/xbase/File.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xbase {

std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {"./", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

namespace {

template <typename F>
void ForEachNoCase(const std::string& path, F&& f)
{
    auto [folder, name] = SplitPath(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) f(folder + e->d_name, std::string_view(e->d_name) == name);
    ::closedir(dir);
}

int g_failAt = 0;  // the engine runs on one thread (see DataFile.h)
int g_failErr = EIO;  // the error number an injected failure gives
// What SyncWrittenFiles() has to sync: files open and written, files written then closed (by
// path: fsync of another descriptor syncs the same file), and folders given a new name.
std::set<CFile*> g_unsyncedOpen;
std::set<std::string> g_unsyncedClosed;
std::set<std::string> g_unsyncedFolders;
std::uint64_t g_bytesWritten = 0;
std::string g_failPath;

// `path` names the file or folder about to change.
bool InjectedFailure(const std::string& path = {})
{
    if (!g_failPath.empty() && path.find(g_failPath) != std::string::npos) {
        g_failPath.clear();
        errno = EIO;
        return true;
    }
    if (g_failAt <= 0) return false;
    if (--g_failAt > 0) return false;
    errno = g_failErr;
    return true;
}

}  // namespace

void InjectIoFailure(int failAt, int err)
{
    g_failAt = failAt;
    g_failErr = err;
}

std::uint64_t BytesWritten() { return g_bytesWritten; }

void InjectIoFailureFor(std::string pathPart) { g_failPath = std::move(pathPart); }

CFile::~CFile() { Close(); }

CFile::CFile(CFile&& other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path)), m_unsynced(other.m_unsynced), m_refusedWrite(other.m_refusedWrite)
{
    other.m_fd = -1;
    if (std::exchange(other.m_unsynced, false)) {
        g_unsyncedOpen.erase(&other);
        g_unsyncedOpen.insert(this);
    }
}

CFile& CFile::operator=(CFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        m_refusedWrite = other.m_refusedWrite;
        other.m_fd = -1;
        if (std::exchange(other.m_unsynced, false)) {
            g_unsyncedOpen.erase(&other);
            g_unsyncedOpen.insert(this);
            m_unsynced = true;
        }
    }
    return *this;
}

Status CFile::Open(const std::string& path)
{
    Close();
    // O_NONBLOCK so that a FIFO in a file's place cannot hang the open; cleared below.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    int refusedWrite = 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) {
        refusedWrite = errno;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0) {
        int err = errno;
        return err == ENOENT ? Status::NotFound("no file " + path) : IoError("open " + path, err);
    }
    // A folder, device or pipe in a file's place (/dev/zero has no end) is refused before any read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::BadFormat(path + " is not a regular file");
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
    int fd = InjectedFailure(path) ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return IoError("create " + path, errno);
    m_fd = fd;
    m_path = path;
    m_refusedWrite = 0;
    g_unsyncedFolders.insert(SplitPath(path).first);
    MarkWritten();
    return {};
}

void CFile::MarkWritten()
{
    if (m_unsynced) return;
    m_unsynced = true;
    g_unsyncedOpen.insert(this);
}

void CFile::Close()
{
    if (m_unsynced) {
        g_unsyncedOpen.erase(this);
        g_unsyncedClosed.insert(m_path);
        m_unsynced = false;
    }
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

Status CFile::ReadAt(std::uint64_t offset, void* out, std::size_t size, std::size_t& got) const
{
    got = 0;
    auto* p = static_cast<char*>(out);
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
    if (InjectedFailure(m_path)) return IoError("write " + m_path, errno);
    MarkWritten();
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
    if (m_refusedWrite != 0) return IoError("truncate " + m_path, m_refusedWrite);
    MarkWritten();
    if (InjectedFailure(m_path) || ::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return IoError("truncate " + m_path, errno);
    return {};
}

Status CFile::Sync()
{
    if (InjectedFailure(m_path) || ::fsync(m_fd) != 0) return IoError("sync " + m_path, errno);
    if (std::exchange(m_unsynced, false)) g_unsyncedOpen.erase(this);
    return {};
}

Status SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Status() : IoError("sync " + folder, errno);
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    return synced ? Status() : IoError("sync " + folder, err);
}

Status SyncWrittenFiles(const std::function<int(const std::string& path)>& rank)
{
    Status first;
    auto note = [&first](Status st) {
        if (first.ok() && !st.ok()) first = std::move(st);
    };
    struct Pending {
        int rank;
        std::string path;
        CFile* open;  // null for a file closed since it was written
    };
    std::vector<Pending> pending;
    for (CFile* file : g_unsyncedOpen) pending.push_back({rank ? rank(file->Path()) : 0, file->Path(), file});
    for (const std::string& path : std::exchange(g_unsyncedClosed, {}))
        pending.push_back({rank ? rank(path) : 0, path, nullptr});
    // Within a rank, memo files before the tables whose rows point into them: a cut between the
    // two syncs must not leave rows naming memo blocks the disk never got.
    auto isMemo = [](const std::string& path) {
        const std::size_t dot = path.rfind('.');
        return dot != std::string::npos && path.size() - dot == 4 && (path[dot + 1] | 0x20) == 'd' &&
               (path[dot + 2] | 0x20) == 'b' && (path[dot + 3] | 0x20) == 't';
    };
    std::sort(pending.begin(), pending.end(), [&isMemo](const Pending& a, const Pending& b) {
        return std::tuple(a.rank, !isMemo(a.path), a.path) < std::tuple(b.rank, !isMemo(b.path), b.path);
    });
    for (const auto& [order, path, open] : pending) {
        if (open) {
            note(open->Sync());
            continue;
        }
        if (InjectedFailure(path)) {
            note(IoError("sync " + path, errno));
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // A temporary file renamed away or deleted: its contents were synced before the rename.
            if (errno != ENOENT) note(IoError("sync " + path, errno));
            continue;
        }
        if (::fsync(fd) != 0) note(IoError("sync " + path, errno));
        ::close(fd);
    }
    for (const std::string& folder : std::exchange(g_unsyncedFolders, {})) note(SyncFolder(folder));
    return first;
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
    return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
}

Result<std::pair<std::uint64_t, std::uint64_t>> CFile::SizeAndModifiedNs() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return IoError("stat " + m_path, errno);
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
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        return err == ENOENT ? Status::NotFound("no file " + path) : IoError("stat " + path, err);
    }
    return std::pair<std::uint64_t, std::uint64_t>{st.st_dev, st.st_ino};
}

std::string FindNoCase(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    std::string found;
    ForEachNoCase(path, [&](const std::string& p, bool) {
        if (found.empty()) found = p;
    });
    return found;
}

Status RemoveNoCase(const std::string& path)
{
    Status result;
    ForEachNoCase(path, [&](const std::string& p, bool) {
        if (::unlink(p.c_str()) != 0 && errno != ENOENT && result.ok()) result = IoError("delete " + p, errno);
    });
    return result;
}

std::string TempNameBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

namespace {

// The process id of a name TempNameBeside made beside a table, memo or index file; 0 for any
// other name.
pid_t TempOwner(std::string_view name)
{
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < 4) return 0;
    const std::string_view base = name.substr(tmp - 4, 4);
    // ".swap": a memo compress's plan of renames, written beside its table file.
    constexpr std::string_view kBases[] = {".dbf", ".dbt", ".ntx", "swap"};
    if (std::none_of(std::begin(kBases), std::end(kBases),
                     [&](std::string_view b) { return ::strncasecmp(base.data(), b.data(), 4) == 0; }))
        return 0;
    const std::string_view tail = name.substr(tmp + 4);
    const std::size_t dash = tail.find('-');
    auto digits = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1))) return 0;
    long long pid = 0;
    for (char c : tail.substr(0, dash)) {
        pid = pid * 10 + (c - '0');
        if (pid > 0x7FFFFFFF) return 0;
    }
    return static_cast<pid_t>(pid);
}

}  // namespace

Result<int> RemoveLeftoverTemps(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return IoError("read folder " + folder, errno);
    std::vector<std::string> gone;
    while (dirent* e = ::readdir(dir)) {
        const pid_t owner = TempOwner(e->d_name);
        // A file of a process still running is its work in progress, not a leftover.
        if (owner > 0 && (owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH)))
            gone.push_back(folder + e->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& path : gone) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return IoError("delete " + path, errno);
        ++removed;
    }
    return removed;
}

Status RenameOver(const std::string& from, const std::string& to)
{
    if (InjectedFailure(from) || ::rename(from.c_str(), to.c_str()) != 0) {
        int err = errno;
        ::unlink(from.c_str());
        return IoError("rename " + from + " to " + to, err);
    }
    Status result;
    ForEachNoCase(to, [&](const std::string& p, bool exact) {
        if (!exact && ::unlink(p.c_str()) != 0 && result.ok()) result = IoError("delete " + p, errno);
    });
    if (Status synced = SyncFolder(SplitPath(to).first); result.ok()) result = synced;
    return result;
}

Status LinkFile(const std::string& from, const std::string& to)
{
    if (InjectedFailure(from) || ::link(from.c_str(), to.c_str()) != 0) return IoError("link " + from + " to " + to, errno);
    return {};
}

Status ReplaceFile(const std::string& path, std::string_view bytes)
{
    const std::string temp = TempNameBeside(path);
    CFile file;
    if (Status st = file.Create(temp); !st.ok()) return st;
    Status st = file.WriteAt(0, bytes);
    if (st.ok()) st = file.Sync();
    file.Close();
    if (!st.ok()) {
        ::unlink(temp.c_str());
        return st;
    }
    return RenameOver(temp, path);
}

std::uint16_t GetU16(const void* p)
{
    auto* b = static_cast<const unsigned char*>(p);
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
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutU64(void* p, std::uint64_t v)
{
    PutU32(p, static_cast<std::uint32_t>(v));
    PutU32(static_cast<unsigned char*>(p) + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace xbase
