#include "platform/ZipArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zip.h>

#include "platform/Durability.h"

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr zip_uint8_t kOpsysOsx = 19;    // Unix attributes, as ZIP_OPSYS_UNIX
constexpr zip_uint32_t kDosFolder = 0x10;  // the DOS attribute byte's folder bit

std::string LibzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// libzip's kinds of failure, sorted into the caller's: memory apart, the rest into `otherwise`.
ZipStatus FromLibzip(int code, const std::string& detail, ZipStatus (*otherwise)(std::string))
{
    if (code == ZIP_ER_MEMORY) return ZipStatus::Memory(detail);
    return otherwise(detail);
}

// What a failed zip_close was doing: reading a file to add, making or renaming the new archive.
ZipStatus CloseFailure(int code, const std::string& detail)
{
    switch (code) {
    case ZIP_ER_MEMORY:
        return ZipStatus::Memory(detail);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_NOENT:
    case ZIP_ER_CHANGED:
        return ZipStatus::Read(detail);
    case ZIP_ER_TMPOPEN:
        return ZipStatus::Create(detail);
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        return ZipStatus::Write(detail);
    case ZIP_ER_CANCELLED:
        return ZipStatus::Cancelled(detail);
    default:
        return ZipStatus::Other(detail);
    }
}

ZipEntry::Kind KindOf(const std::string& name, zip_uint8_t opsys, zip_uint32_t attributes)
{
    if (!name.empty() && name.back() == '/') return ZipEntry::Kind::Directory;
    if (opsys == ZIP_OPSYS_UNIX || opsys == kOpsysOsx) {
        // The high half holds st_mode; a type of 0 is what writers leave for a plain file.
        switch ((attributes >> 16) & S_IFMT) {
        case 0:
        case S_IFREG:
            return ZipEntry::Kind::File;
        case S_IFDIR:
            return ZipEntry::Kind::Directory;
        case S_IFLNK:
            return ZipEntry::Kind::Link;
        default:
            return ZipEntry::Kind::Other;
        }
    }
    return (attributes & kDosFolder) ? ZipEntry::Kind::Directory : ZipEntry::Kind::File;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// An archive begins with its first entry's header, or with the end of its directory when it
// has no entry. A file that begins so (or is shorter than those four bytes and agrees with
// them as far as it goes) but has no end is an archive cut off, as a copy or a download that
// stopped leaves it: told apart from a file that never was one.
bool BeginsAsAnArchive(const std::string& path, std::uint64_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char head[4] = {};
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, head, sizeof head, 0) >= 0;
    ::close(fd);
    if (!read) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof head));
    return std::memcmp(head, "PK\x03\x04", n) == 0 || std::memcmp(head, "PK\x05\x06", n) == 0;
}

}  // namespace

namespace {

// The bytes of the files read into an archive so far, told to the caller as they are read, so
// that a long file moves the bar and a stop takes effect within it.
struct WriteWatch {
    const ZipWriteProgress& progress;
    std::uint64_t total = 0;
    std::uint64_t before = 0;  // bytes of the files read whole
    bool stopped = false;
};

// One file of the folder as libzip reads it, each read reported to the watch.
class CWatchedFile {
public:
    CWatchedFile(std::string name, std::string path, WriteWatch& watch)
        : m_name(std::move(name)), m_path(std::move(path)), m_watch(watch)
    {
        zip_error_init(&m_error);
    }
    ~CWatchedFile()
    {
        if (m_fd >= 0) ::close(m_fd);
        zip_error_fini(&m_error);
    }
    CWatchedFile(const CWatchedFile&) = delete;
    CWatchedFile& operator=(const CWatchedFile&) = delete;

    static zip_int64_t Call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<CWatchedFile*>(state)->On(data, length, command);
    }

private:
    zip_int64_t Fail(int code, int err)
    {
        zip_error_set(&m_error, code, err);
        return -1;
    }

    zip_int64_t On(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
            m_read = 0;
            return m_fd < 0 ? Fail(ZIP_ER_OPEN, errno) : 0;
        case ZIP_SOURCE_READ: {
            const ssize_t got = ::read(m_fd, data, length);
            if (got < 0) return Fail(ZIP_ER_READ, errno);
            m_read += static_cast<std::uint64_t>(got);
            if (got == 0) m_watch.before += m_read;
            else if (!m_watch.progress(m_name, m_watch.before + m_read, m_watch.total)) m_watch.stopped = true;
            return m_watch.stopped ? Fail(ZIP_ER_CANCELLED, 0) : got;
        }
        case ZIP_SOURCE_CLOSE:
            if (m_fd >= 0) ::close(m_fd);
            m_fd = -1;
            return 0;
        case ZIP_SOURCE_STAT: {
            // The file's time goes into the archive: a restore compares it with the indexes'.
            struct stat st {};
            if (::stat(m_path.c_str(), &st) != 0) return Fail(ZIP_ER_READ, errno);
            auto* out = static_cast<zip_stat_t*>(data);
            zip_stat_init(out);
            out->size = static_cast<zip_uint64_t>(st.st_size);
            out->mtime = st.st_mtime;
            out->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(*out);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return Fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    std::string m_name;
    std::string m_path;
    WriteWatch& m_watch;
    zip_error_t m_error;
    int m_fd = -1;
    std::uint64_t m_read = 0;
};

// An entry being extracted: the entry, its name for messages, and the file it goes to.
struct Extraction {
    const ZipEntry& entry;
    const std::string& what;
    const std::string& path;
};

// A read of an entry that failed; damage when libzip found the data so.
ZipStatus ReadFailure(const std::string& what, zip_error_t* error)
{
    const int code = zip_error_code_zip(error);
    const std::string detail = what + ": " + zip_error_strerror(error);
    if (code == ZIP_ER_CRC || code == ZIP_ER_COMPRESSED_DATA || code == ZIP_ER_INCONS) return ZipStatus::Damaged(detail);
    return FromLibzip(code, detail, &ZipStatus::Read);
}

// A write of an extracted file that failed; NoSpace when the disk is full.
ZipStatus WriteFailure(const std::string& path, int err)
{
    const std::string detail = path + ": " + std::strerror(err);
    return err == ENOSPC || err == EDQUOT ? ZipStatus::NoSpace(detail) : ZipStatus::Write(detail);
}

// The entry's first kZipHeadBytes (all of a shorter one) into `buffer`, their count in `held`.
ZipStatus ReadHead(zip_file_t* file, const ZipEntry& entry, const std::string& what, std::vector<char>& buffer,
                   std::size_t& held)
{
    const std::size_t headWanted = static_cast<std::size_t>(std::min<std::uint64_t>(entry.size, kZipHeadBytes));
    while (held < headWanted) {
        const zip_int64_t got = zip_fread(file, buffer.data() + held, headWanted - held);
        if (got < 0) return ReadFailure(what, zip_file_get_error(file));
        if (got == 0) break;
        held += static_cast<std::size_t>(got);
    }
    return ZipStatus::Ok();
}

// Refused unless the entry's size lies in the bounds its head sets.
ZipStatus CheckHead(const ZipEntry& entry, const std::string& what, const ZipHeadCheck& check, std::string_view head)
{
    ZipEntryBounds bounds;
    ZipStatus st = check(head, bounds);
    if (st.ok() && (entry.size < bounds.least || entry.size > bounds.most))
        st = ZipStatus::Refused(what + ": " + std::to_string(entry.size) + " bytes, where its header allows " +
                                (bounds.least == bounds.most ? std::to_string(bounds.least)
                                                             : std::to_string(bounds.least) + " to " + std::to_string(bounds.most)));
    return st;
}

// The `held` bytes of the head, then the rest of the entry chunk by chunk, `progress` asked
// before each; the bytes written in `written`. Never more than the entry's declared size,
// which is what was checked against the space on the disk.
ZipStatus CopyEntry(zip_file_t* file, int fd, const Extraction& e, const ZipProgress& progress,
                    std::vector<char>& buffer, std::size_t held, std::uint64_t& written)
{
    if (held > 0) {
        if (!WriteAll(fd, buffer.data(), held)) return WriteFailure(e.path, errno);
        written = held;
    }
    for (;;) {
        if (progress && !progress(written)) return ZipStatus::Cancelled(e.what + ": stopped");
        const zip_int64_t got = zip_fread(file, buffer.data(), kChunkBytes);
        if (got < 0) return ReadFailure(e.what, zip_file_get_error(file));
        if (got == 0) return ZipStatus::Ok();
        if (written + static_cast<std::uint64_t>(got) > e.entry.size)
            return ZipStatus::Damaged(e.what + ": more data than its declared size of " + std::to_string(e.entry.size));
        if (!WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) return WriteFailure(e.path, errno);
        written += static_cast<std::uint64_t>(got);
    }
}

}  // namespace

ZipStatus CZipArchive::Write(const std::string& archivePath, const std::string& folder,
                             const std::vector<std::string>& names, const ZipWriteProgress& progress)
{
    if (names.empty()) return ZipStatus::Other(archivePath + ": no file to put into the archive");
    // Written whole beside the old archive and put in its place synced, the folder after it: a
    // power cut leaves the old archive or the new one (Durability.h, rule 4).
    const std::string temp = durability::TempNameBeside(archivePath);
    struct stat inPlace {};
    if (::lstat(archivePath.c_str(), &inPlace) == 0 && !S_ISREG(inPlace.st_mode))
        return ZipStatus::Create(archivePath + ": a folder or device is in the way");
    int code = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return FromLibzip(code, archivePath + ": " + LibzipText(code), &ZipStatus::Create);

    auto failed = [&](ZipStatus (*kind)(std::string), const std::string& what) {
        zip_error_t* error = zip_get_error(archive);
        ZipStatus st = FromLibzip(zip_error_code_zip(error), what + ": " + zip_error_strerror(error), kind);
        zip_discard(archive);
        return st;
    };
    WriteWatch watch{progress};
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat((folder + name).c_str(), &st) == 0) watch.total += static_cast<std::uint64_t>(st.st_size);
    }
    for (const std::string& name : names) {
        const std::string path = folder + name;
        zip_source_t* source = nullptr;
        if (progress) {
            auto* file = new CWatchedFile(name, path, watch);
            source = zip_source_function(archive, &CWatchedFile::Call, file);
            if (!source) delete file;
        } else {
            source = zip_source_file(archive, path.c_str(), 0, -1);
        }
        if (!source) return failed(&ZipStatus::Read, path);
        if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_GUESS) < 0) {
            zip_source_free(source);
            return failed(&ZipStatus::Other, path);
        }
    }
    if (zip_close(archive) < 0) {
        zip_error_t* error = zip_get_error(archive);
        ZipStatus st = watch.stopped ? ZipStatus::Cancelled(archivePath + ": stopped")
                                     : CloseFailure(zip_error_code_zip(error), archivePath + ": " + zip_error_strerror(error));
        zip_discard(archive);
        return st;
    }
    if (Status st = durability::PutInPlace(temp, archivePath, durability::OtherSpellings::Keep); !st.ok()) {
        ::unlink(temp.c_str());
        return ZipStatus::Write(st.message());
    }
    if (progress) (void)progress("", watch.total, watch.total);
    return ZipStatus::Ok();
}

CZipArchive::~CZipArchive() { Close(); }

CZipArchive::CZipArchive(CZipArchive&& other) noexcept
    : m_zip(std::exchange(other.m_zip, nullptr)), m_path(std::move(other.m_path))
{
}

CZipArchive& CZipArchive::operator=(CZipArchive&& other) noexcept
{
    if (this != &other) {
        Close();
        m_zip = std::exchange(other.m_zip, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

void CZipArchive::Close()
{
    // Read-only: nothing to write back.
    if (m_zip) zip_discard(m_zip);
    m_zip = nullptr;
}

ZipStatus CZipArchive::Open(const std::string& path)
{
    Close();
    m_path = path;
    int code = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (m_zip) return ZipStatus::Ok();
    const std::string detail = path + ": " + LibzipText(code);
    if (code == ZIP_ER_NOENT) return ZipStatus::MissingArchive(detail);
    if (std::uint64_t size = 0; code == ZIP_ER_NOZIP && BeginsAsAnArchive(path, size))
        return ZipStatus::CutShort(path + ": it ends after " + std::to_string(size) +
                                   " bytes, before the end of its directory: the rest of it is missing");
    if (code == ZIP_ER_NOZIP) return ZipStatus::NotAZip(detail);
    if (code == ZIP_ER_INCONS) return ZipStatus::Damaged(detail);
    return FromLibzip(code, detail, &ZipStatus::Read);
}

ZipStatus CZipArchive::ListEntries(std::vector<ZipEntry>& entries) const
{
    entries.clear();
    if (!m_zip) return ZipStatus::Other("no archive is open");
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_stat_index(m_zip, index, 0, &st) < 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE) ||
            zip_file_get_external_attributes(m_zip, index, 0, &opsys, &attributes) < 0) {
            zip_error_t* error = zip_get_error(m_zip);
            return FromLibzip(zip_error_code_zip(error), m_path + ": entry " + std::to_string(i) + ": " +
                                                             zip_error_strerror(error),
                              &ZipStatus::Read);
        }
        ZipEntry entry;
        entry.index = index;
        entry.name = st.name;
        entry.size = st.size;
        entry.kind = KindOf(entry.name, opsys, attributes);
        entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        if (st.valid & ZIP_STAT_MTIME) entry.modified = st.mtime;
        entries.push_back(std::move(entry));
    }
    return ZipStatus::Ok();
}

ZipStatus CZipArchive::Extract(const ZipEntry& entry, const std::string& path, const ZipHeadCheck& check,
                               const ZipProgress& progress) const
{
    if (!m_zip) return ZipStatus::Other("no archive is open");
    const std::string what = m_path + ": " + entry.name;
    zip_file_t* file = zip_fopen_index(m_zip, entry.index, 0);
    if (!file) {
        zip_error_t* error = zip_get_error(m_zip);
        return FromLibzip(zip_error_code_zip(error), what + ": " + zip_error_strerror(error), &ZipStatus::Read);
    }

    // The first bytes say what the entry is and how long it may be: judged before any is written.
    std::vector<char> buffer(std::max(kChunkBytes, kZipHeadBytes));
    std::size_t held = 0;
    ZipStatus st = ReadHead(file, entry, what, buffer, held);
    if (st.ok() && check) st = CheckHead(entry, what, check, std::string_view(buffer.data(), held));
    if (!st.ok()) {
        zip_fclose(file);
        return st;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        zip_fclose(file);
        return ZipStatus::Create(path + ": " + std::strerror(err));
    }

    std::uint64_t written = 0;
    st = CopyEntry(file, fd, {entry, what, path}, progress, buffer, held, written);
    // Closing checks the data's CRC.
    const int closeCode = zip_fclose(file);
    if (st.ok() && closeCode != 0)
        st = closeCode == ZIP_ER_CRC ? ZipStatus::Damaged(what + ": " + LibzipText(closeCode))
                                     : ZipStatus::Read(what + ": " + LibzipText(closeCode));
    if (st.ok() && written != entry.size)
        st = ZipStatus::Damaged(what + ": " + std::to_string(written) + " bytes where " + std::to_string(entry.size) +
                                " were declared");
    if (st.ok() && ::fsync(fd) != 0) st = WriteFailure(path, errno);
    if (::close(fd) != 0 && st.ok()) st = WriteFailure(path, errno);
    if (!st.ok()) ::unlink(path.c_str());
    return st;
}
