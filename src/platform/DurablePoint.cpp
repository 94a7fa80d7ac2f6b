#include "platform/DurablePoint.h"

#include <cerrno>
#include <climits>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Durability.h"
#include "platform/FileNames.h"

namespace durability {

namespace {

// "korv-durable-point N": 1 gave rows only; 2 a state and rows with the identity of two fields;
// 3, this one, the folder too and the identity of the whole row.
constexpr std::string_view kMagic = "korv-durable-point ";
constexpr char kVersion = '3';
constexpr std::string_view kFolder = "folder ";
constexpr std::string_view kSettled = "state settled";
constexpr std::string_view kWriting = "state writing";
constexpr std::string_view kEnd = "end ";

// A mark made ready: the folder as the caller names it, and the text the mark writes.
struct ReadyMark {
    std::string folder;
    std::string text;
};

// The marks made ready, by the real path of their folder (ending in "/"): the engine names a
// table by its real path, whatever path the folder was opened by.
std::map<std::string, ReadyMark>& ReadyMarks()
{
    static std::map<std::string, ReadyMark> marks;  // the engine runs on one thread
    return marks;
}

std::string RealFolder(const std::string& folder)
{
    char real[PATH_MAX];
    return ::realpath(folder.c_str(), real) ? std::string(real) + (real[1] ? "/" : "") : folder;
}

// The folder as the point names it: the checksum of its real path, whatever path it was
// opened by.
std::uint64_t FolderIdentity(const std::string& folder) { return Fnv1a64(RealFolder(folder)); }

std::string PointText(const std::string& folder, std::string_view state, const std::vector<TablePoint>& tables)
{
    std::string text = std::string(kMagic) + kVersion + "\n";
    text += std::string(kFolder) + Fnv1aHex(FolderIdentity(folder)) + "\n";
    text += std::string(state) + "\n";
    for (const TablePoint& t : tables)
        text += t.file + "\t" + std::to_string(t.rows) + "\t" + Fnv1aHex(t.lastRow) + "\n";
    const std::uint64_t sum = Fnv1a64(text);
    return text + std::string(kEnd) + Fnv1aHex(sum) + "\n";
}

std::optional<std::uint32_t> ParseRows(std::string_view digits)
{
    std::uint32_t rows = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), rows);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return rows;
}

std::optional<std::uint64_t> ParseHex(std::string_view hex)
{
    std::uint64_t sum = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), sum, 16);
    if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    return sum;
}

// A text of any format, read in the folder whose identity is `here`. Each table line is
// "file<TAB>rows" (the first format) or "file<TAB>rows<TAB>identity"; the text ends in its end
// line ("end" in the first format, else "end " and the checksum of every byte before it).
DurablePoint ParseText(std::string_view text, std::uint64_t here)
{
    const DurablePoint unreadable{PointState::Unreadable, {}};
    const std::size_t head = kMagic.size() + 2;
    if (!text.starts_with(kMagic) || text.size() < head || text[head - 1] != '\n') return unreadable;
    const char version = text[kMagic.size()];
    if (version < '1' || version > kVersion) return unreadable;
    std::size_t at = head;
    std::string_view line;
    const auto next = [&] {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return false;
        line = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::optional<std::uint64_t> folder;
    if (version == kVersion && (!next() || !line.starts_with(kFolder) || !(folder = ParseHex(line.substr(kFolder.size())))))
        return unreadable;
    PointState state = PointState::Old;
    if (version != '1') {
        if (!next() || (line != kSettled && line != kWriting)) return unreadable;
        state = line == kWriting ? PointState::Writing : PointState::Settled;
    }
    DurablePoint point{PointState::Unreadable, {}};
    for (std::size_t start = at; next(); start = at) {
        if (version == '1' ? line == "end" : line.starts_with(kEnd)) {
            if (version != '1') {
                const std::optional<std::uint64_t> sum = ParseHex(line.substr(kEnd.size()));
                if (!sum || *sum != Fnv1a64(text.substr(0, start))) return unreadable;
            }
            // The earlier formats name no folder, and their identities are not the rows' own.
            if (version != kVersion) point.state = PointState::Old;
            else if (*folder != here) return {PointState::Elsewhere, {}};
            else point.state = state;
            return point;
        }
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = version == '1' ? line.size() : line.find('\t', tab + 1);
        if (tab == std::string_view::npos || tab2 == std::string_view::npos || tab2 <= tab) return unreadable;
        const std::optional<std::uint32_t> rows = ParseRows(line.substr(tab + 1, tab2 - tab - 1));
        const std::optional<std::uint64_t> lastRow =
            version == '1' ? std::optional(kFnv1aBasis) : ParseHex(line.substr(tab2 + 1));
        if (!rows || !lastRow) return unreadable;
        TablePoint t{std::string(line.substr(0, tab)), *rows, *lastRow};
        point.tables[AsciiLower(t.file)] = std::move(t);
    }
    return unreadable;  // no end line: a cut or damaged text
}

// What holds the point's name where it is no regular file of one name; none for such a file.
std::optional<PointState> NotOurs(const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) return PointState::Link;
    if (!S_ISREG(st.st_mode)) return PointState::NotAFile;
    if (st.st_nlink > 1) return PointState::OtherName;
    return std::nullopt;
}

// The refusal of a write to `path` held as `st` shows, in the system's terms where it has them,
// so that the user reads the cause: a link, a folder, a device or pipe, another name.
Status RefusedWrite(const std::string& path, const struct stat& st)
{
    const std::string what = "write " + path;
    switch (*NotOurs(st)) {
    case PointState::Link: return IoError(what, ELOOP);
    case PointState::OtherName:
        return Status::Io(what + ": the file has another name as well (a hard link)").WithSysError(ELOOP);
    default:
        if (S_ISDIR(st.st_mode)) return IoError(what, EISDIR);
        return IoError(what, S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? ESPIPE : ENODEV);
    }
}

// Rewrites the point file in place with `text`, synced; the folder too when the file is new.
// The text of ten tables takes about 400 bytes, and is written as one sector of 512, its end
// padded with newlines: a power cut keeps the old text or the new one, a text cut all the same
// is not read (its end line), and a file whose size stays the same is synced without its
// times, by a write of that sector alone. Whatever holds the name but a file of one name (a
// link, a folder, a device or pipe, a file with another name as well) is refused before it is
// opened: korv writes through no link and into no other file.
Status WritePoint(const std::string& folder, std::string text)
{
    constexpr std::size_t kSector = 512;
    if (text.size() < kSector) text.resize(kSector, '\n');
    const std::string path = folder + kPointFileName;
    if (FailsNow(path)) return IoError("write " + path, errno);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && NotOurs(st)) return RefusedWrite(path, st);
    bool made = false;
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        made = fd >= 0;
    }
    if (fd < 0) return IoError("write " + path, errno);
    // Whatever took the name since the look above is refused all the same.
    if (::fstat(fd, &st) != 0 || NotOurs(st)) {
        const Status refused = NotOurs(st) ? RefusedWrite(path, st) : IoError("write " + path, errno);
        ::close(fd);
        return refused;
    }
    std::size_t done = 0;
    int err = 0;
    while (done < text.size() && err == 0) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(n);
    }
    if (err == 0 && st.st_size != static_cast<off_t>(text.size()) && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        err = errno;
    if (err == 0 && ::fdatasync(fd) != 0) err = errno;
    ::close(fd);
    if (err != 0) return IoError("write " + path, err);
    if (!made) return {};
    NoteNamed(folder);
    return SyncFolder(folder);
}

}  // namespace

const char* StateName(PointState state)
{
    static constexpr std::pair<PointState, const char*> kNames[] = {
        {PointState::None, "none"},
        {PointState::Unreadable, "unreadable"},
        {PointState::Link, "a link"},
        {PointState::OtherName, "a file of another name as well"},
        {PointState::NotAFile, "no file"},
        {PointState::Elsewhere, "another folder's"},
        {PointState::Old, "of an earlier format"},
        {PointState::Settled, "settled"},
        {PointState::Writing, "writing"},
    };
    for (const auto& [named, name] : kNames)
        if (named == state) return name;
    return "unknown";
}

DurablePoint ReadPoint(const std::string& folder)
{
    const std::string path = folder + kPointFileName;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {errno == ENOENT ? PointState::None : PointState::Unreadable, {}};
    if (const std::optional<PointState> other = NotOurs(st)) return {*other, {}};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {errno == ELOOP ? PointState::Link : PointState::Unreadable, {}};
    char buffer[4096];
    ssize_t n = -1;
    std::optional<PointState> other;
    if (::fstat(fd, &st) == 0 && !(other = NotOurs(st))) n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (other) return {*other, {}};
    if (n <= 0) return {PointState::Unreadable, {}};
    return ParseText(std::string_view(buffer, static_cast<std::size_t>(n)), FolderIdentity(folder));
}

Status RecordPoint(const std::string& folder, const std::vector<TablePoint>& tables)
{
    Status st = WritePoint(folder, PointText(folder, kSettled, tables));
    // The rows were synced before this write: a mark standing on them holds whether it landed or not.
    ArmMark(folder, tables);
    return st;
}

void ArmMark(const std::string& folder, std::vector<TablePoint> tables)
{
    ReadyMarks()[RealFolder(folder)] = {folder, PointText(folder, kWriting, tables)};
}

void DisarmMark(const std::string& folder) { ReadyMarks().erase(RealFolder(folder)); }

Status MarkBeforeChange(const std::string& path)
{
    auto& marks = ReadyMarks();
    if (marks.empty()) return {};
    const auto it = marks.find(RealFolder(SplitPath(path).first));
    if (it == marks.end()) return {};
    if (Status st = WritePoint(it->second.folder, it->second.text); !st.ok()) return st;
    marks.erase(it);
    return {};
}

Status ForgetPoint(const std::string& folder)
{
    DisarmMark(folder);
    const std::string path = folder + kPointFileName;
    if (FailsNow(path)) return IoError("delete " + path, errno);
    if (::unlink(path.c_str()) != 0) return errno == ENOENT ? Status() : IoError("delete " + path, errno);
    NoteNamed(folder);
    return SyncFolder(folder);
}

}  // namespace durability
