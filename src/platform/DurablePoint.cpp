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

constexpr std::string_view kOldHeader = "korv-durable-point 1\n";
constexpr std::string_view kOldEnd = "end\n";
constexpr std::string_view kHeader = "korv-durable-point 2\n";
constexpr std::string_view kSettled = "state settled\n";
constexpr std::string_view kWriting = "state writing\n";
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

std::string PointText(std::string_view state, const std::vector<TablePoint>& tables)
{
    std::string text(kHeader);
    text += state;
    for (const TablePoint& t : tables)
        text += t.file + "\t" + std::to_string(t.rows) + "\t" + Fnv1aHex(t.lastRow) + "\n";
    text += kEnd;
    text += Fnv1aHex(Fnv1a64(text.substr(0, text.size() - kEnd.size()))) + "\n";
    return text;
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

// The lines of either format after its header, up to its end line. Each table line is
// "file<TAB>rows" (first format) or "file<TAB>rows<TAB>identity".
DurablePoint ParseText(std::string_view text)
{
    const bool old = text.starts_with(kOldHeader);
    if (!old && !text.starts_with(kHeader)) return {PointState::Unreadable, {}};
    DurablePoint point{old ? PointState::Old : PointState::Unreadable, {}};
    std::size_t at = old ? kOldHeader.size() : kHeader.size();
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) break;
        const std::string_view line = text.substr(at, end - at + 1);
        if (old && line == kOldEnd) return point;
        if (!old && line.starts_with(kEnd)) {
            const std::optional<std::uint64_t> sum = ParseHex(line.substr(kEnd.size(), line.size() - kEnd.size() - 1));
            if (!sum || *sum != Fnv1a64(text.substr(0, at)) || point.state == PointState::Unreadable) break;
            return point;
        }
        at = end + 1;
        if (!old && point.state == PointState::Unreadable) {
            if (line != kSettled && line != kWriting) break;
            point.state = line == kWriting ? PointState::Writing : PointState::Settled;
            continue;
        }
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = old ? line.size() - 1 : line.find('\t', tab + 1);
        if (tab == std::string_view::npos || tab2 == std::string_view::npos || tab2 <= tab) break;
        TablePoint t{std::string(line.substr(0, tab)), 0, kFnv1aBasis};
        const std::optional<std::uint32_t> rows = ParseRows(line.substr(tab + 1, tab2 - tab - 1));
        const std::optional<std::uint64_t> lastRow =
            old ? std::optional(kFnv1aBasis) : ParseHex(line.substr(tab2 + 1, line.size() - tab2 - 2));
        if (!rows || !lastRow) break;
        t.rows = *rows;
        t.lastRow = *lastRow;
        point.tables[AsciiLower(t.file)] = std::move(t);
    }
    return {PointState::Unreadable, {}};  // no end line: a cut or damaged text
}

// Rewrites the point file in place with `text`, synced; the folder too when the file is new.
// The text of ten tables takes about 400 bytes, and is written as one sector of 512, its end
// padded with newlines: a power cut keeps the old text or the new one, a text cut all the same
// is not read (its end line), and a file whose size stays the same is synced without its
// times, by a write of that sector alone. A link, folder or device in its place is refused:
// korv writes through no link.
Status WritePoint(const std::string& folder, std::string text)
{
    constexpr std::size_t kSector = 512;
    if (text.size() < kSector) text.resize(kSector, '\n');
    const std::string path = folder + kPointFileName;
    if (FailsNow(path)) return IoError("write " + path, errno);
    bool made = false;
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        made = fd >= 0;
    }
    if (fd < 0) return IoError("write " + path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::BadFormat(path + " is not a regular file: korv writes its record of the folder into no other");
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

DurablePoint ReadPoint(const std::string& folder)
{
    const int fd = ::open((folder + kPointFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {PointState::None, {}};
        return {errno == ELOOP ? PointState::Link : PointState::Unreadable, {}};
    }
    struct stat st {};
    char buffer[4096];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0) return {PointState::Unreadable, {}};
    return ParseText(std::string_view(buffer, static_cast<std::size_t>(n)));
}

Status RecordPoint(const std::string& folder, const std::vector<TablePoint>& tables)
{
    Status st = WritePoint(folder, PointText(kSettled, tables));
    // The rows were synced before this write: a mark standing on them holds whether it landed or not.
    ArmMark(folder, tables);
    return st;
}

void ArmMark(const std::string& folder, std::vector<TablePoint> tables)
{
    ReadyMarks()[RealFolder(folder)] = {folder, PointText(kWriting, tables)};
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
