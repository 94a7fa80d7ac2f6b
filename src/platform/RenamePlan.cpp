/*
 * Records, reads, carries out, undoes and recovers a plan of renames kept as a text file. SealOf
 * streams a file through FNV-1a to give its size and checksum, and Holds compares that seal with a
 * planned one. CarryOutRenamePlan moves every staged file that is still present onto its target.
 * After a cut, ReadRenamePlan rebuilds the plan, and RecoverRenamePlan sorts each line with
 * StateOf to decide between finishing and UndoRenamePlan. Each rename or delete goes through
 * durability::FailsNow first and reports its folder with durability::NoteNamed.
 */
#include "platform/RenamePlan.h"

#include <cerrno>
#include <charconv>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Checksum.h"
#include "platform/Durability.h"
#include "platform/FileNames.h"

namespace {

constexpr const char* kPlanHeader = "korv-rename-plan 1";

// Writes the size in decimal, a colon and the checksum in lowercase hex without leading zeros. For
// example, size 10 and checksum 0xab give "10:ab". Sixteen hex digits hold any 64-bit value, so
// to_chars always fits and its error is ignored.
std::string SealText(const FileSeal& seal)
{
    char hex[17];
    auto [end, ec] = std::to_chars(hex, hex + 16, seal.checksum, 16);
    (void)ec;
    return std::to_string(seal.size) + ":" + std::string(hex, end);
}

// Both halves must be consumed to the end and the size must not be empty. "10:ab" gives 10 and
// 0xab, while "10:ab " or ":ab" fails. The fields may be partly written on failure, so callers
// discard the entry.
bool ParseSeal(const std::string& text, FileSeal& seal)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const char* sizeEnd = text.data() + colon;
    const char* end = text.data() + text.size();
    auto size = std::from_chars(text.data(), sizeEnd, seal.size);
    auto sum = std::from_chars(sizeEnd + 1, end, seal.checksum, 16);
    return size.ec == std::errc() && size.ptr == sizeEnd && colon > 0 && sum.ec == std::errc() && sum.ptr == end;
}

// Whether the file at `path` has the seal; false when it is missing or unreadable.
bool Holds(const std::string& path, const FileSeal& seal)
{
    Result<FileSeal> found = SealOf(path);
    return found.ok() && *found == seal;
}

Status Rename(const std::string& from, const std::string& to)
{
    // On success, the target's folder is reported so that durability can sync it.
    if (durability::FailsNow(from) || ::rename(from.c_str(), to.c_str()) != 0)
        return IoError("rename " + from + " to " + to, errno);
    durability::NoteNamed(SplitPath(to).first);
    return {};
}

Status Remove(const std::string& path)
{
    // A file that is already gone counts as removed, so a delete repeated after a cut succeeds.
    if (durability::FailsNow(path) || (::unlink(path.c_str()) != 0 && errno != ENOENT)) return IoError("delete " + path, errno);
    durability::NoteNamed(SplitPath(path).first);
    return {};
}

// What the files in place prove of one line of a plan.
enum class LineState { Staged, Renamed, Unproved };

LineState StateOf(const RenamePlaces& places, const PlannedRename& line)
{
    // A staged file that still exists means its rename has not happened. Otherwise the line counts
    // as renamed only when the target holds exactly the new seal, and a missing or different
    // target is Unproved.
    if (PathExists(places.staged + line.staged)) return LineState::Staged;
    return Holds(places.target + line.target, line.newSeal) ? LineState::Renamed : LineState::Unproved;
}

}  // namespace

Result<FileSeal> SealOf(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO, and fstat then refuses anything that is
    // not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? Status::NotFound("no file " + path) : IoError("read " + path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::BadFormat(path + " is not a regular file");
    }
    FileSeal seal;
    // The running checksum is passed back into Fnv1a64 with each chunk, so chunk boundaries make
    // no difference to the result.
    seal.checksum = kFnv1aBasis;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried rather than reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return IoError("read " + path, err);
        }
        if (n == 0) break;
        seal.checksum = Fnv1a64(std::string_view(buffer, static_cast<std::size_t>(n)), seal.checksum);
        seal.size += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    return seal;
}

Status WriteRenamePlan(const std::string& path, const std::vector<PlannedRename>& plan)
{
    std::string text = std::string(kPlanHeader) + "\n";
    // Each line has five tab-separated cells, with "-" standing for no kept name and for no old
    // seal. ReadRenamePlan expects exactly this shape.
    for (const PlannedRename& line : plan)
        text += line.staged + "\t" + line.target + "\t" + (line.kept.empty() ? "-" : line.kept) + "\t" +
                SealText(line.newSeal) + "\t" + (line.replaces ? SealText(line.oldSeal) : "-") + "\n";
    // The file is written with mode 0600.
    return durability::ReplaceFile(path, text, 0600);
}

Result<std::vector<PlannedRename>> ReadRenamePlan(const std::string& path)
{
    // O_NOFOLLOW refuses a plan path that is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? Status::NotFound("no plan " + path) : IoError("read " + path, errno);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    std::vector<PlannedRename> plan;
    std::size_t at = 0;
    bool header = true;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Every line, the last included, must end in LF, so a plan cut off mid-write is refused
        // rather than read as a shorter plan.
        if (end == std::string::npos) return Status::BadFormat(path + ": a line is cut short");
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (header) {
            if (line != kPlanHeader) return Status::BadFormat(path + ": not a plan of renames");
            header = false;
            continue;
        }
        // The cells start as one empty string and every tab opens another: "a\tb" gives two cells,
        // and exactly five are required.
        std::vector<std::string> cells(1);
        for (char c : line) {
            if (c == '\t') cells.emplace_back();
            else cells.back() += c;
        }
        PlannedRename entry;
        const bool shaped = cells.size() == 5 && IsPlainName(cells[0]) && IsPlainName(cells[1]) &&
                            (cells[2] == "-" || IsPlainName(cells[2])) && ParseSeal(cells[3], entry.newSeal) &&
                            (cells[4] == "-" || ParseSeal(cells[4], entry.oldSeal));
        if (!shaped) return Status::BadFormat(path + ": \"" + line + "\" is not a planned rename");
        entry.staged = cells[0];
        entry.target = cells[1];
        entry.kept = cells[2] == "-" ? "" : cells[2];
        entry.replaces = cells[4] != "-";
        plan.push_back(std::move(entry));
    }
    // A file with no complete line is refused, while a file holding only the header reads as an
    // empty plan.
    if (header) return Status::BadFormat(path + ": empty");
    return plan;
}

Status CarryOutRenamePlan(const RenamePlaces& places, const std::vector<PlannedRename>& plan)
{
    // Lines whose staged file is gone are skipped, so running again after a cut only finishes what
    // was left. The first failing rename stops the run.
    for (const PlannedRename& line : plan)
        if (PathExists(places.staged + line.staged))
            if (Status st = Rename(places.staged + line.staged, places.target + line.target); !st.ok()) return st;
    // The target folder is synced so that the renames survive a cut.
    return durability::SyncFolder(places.target);
}

Status UndoRenamePlan(const RenamePlaces& places, const std::vector<PlannedRename>& plan, UndoOver over)
{
    // Judged whole first: an undo that cannot put back every file changes none.
    std::vector<const PlannedRename*> putBack;
    for (const PlannedRename& line : plan) {
        const std::string target = places.target + line.target;
        // The target already holds the replaced file, so there is nothing to put back for this
        // line.
        if (line.replaces && Holds(target, line.oldSeal)) continue;  // back already, or never gone
        const bool isNew = Holds(target, line.newSeal);
        // With ProvedOnly, a target holding neither file is refused. A line that replaced nothing
        // and whose target is absent passes, since there is nothing to undo.
        if (!isNew && over == UndoOver::ProvedOnly && (line.replaces || PathExists(target)))
            return Status::Exists(target + " is neither the file it was nor the one that was to replace it");
        // Putting a file back needs the kept copy whole, with its seal matching the old one.
        if (line.replaces && (line.kept.empty() || !Holds(places.kept + line.kept, line.oldSeal)))
            return Status::Exists(target + " is not the file it was, and that file is not kept");
        // A line that replaced nothing and has no target left needs no action.
        if (line.replaces || PathExists(target)) putBack.push_back(&line);
    }
    // Changes start only after every line has been judged, so a refusal above leaves every file as
    // it was.
    for (const PlannedRename* line : putBack) {
        const std::string target = places.target + line->target;
        // A replaced target gets its kept file renamed back over it, and a target that replaced
        // nothing is deleted.
        Status st = line->replaces ? Rename(places.kept + line->kept, target) : Remove(target);
        if (!st.ok()) return st;
    }
    return durability::SyncFolder(places.target);
}

Result<PlanOutcome> RecoverRenamePlan(const std::string& planPath, const RenamePlaces& places,
                                      const std::vector<PlannedRename>& plan)
{
    // The renames are finished only when every line is Staged or Renamed. An empty plan counts as
    // Finished, and one Unproved line turns the recovery into an undo.
    bool forward = true;
    for (const PlannedRename& line : plan)
        forward = forward && StateOf(places, line) != LineState::Unproved;
    if (forward) {
        if (Status st = CarryOutRenamePlan(places, plan); !st.ok()) return st;
        return PlanOutcome::Finished;
    }
    // The undo runs with ProvedOnly. Its failure is reported as Exists, naming the plan and
    // keeping the undo's reason in the message.
    if (Status st = UndoRenamePlan(places, plan); !st.ok())
        return Status::Exists(planPath + ": the renames it plans were cut short and cannot be finished or undone (" +
                              st.message() + "); every file is kept as it is");
    return PlanOutcome::Undone;
}
