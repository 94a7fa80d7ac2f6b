#include "platform/StagedRestore.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlanHeader = "korv-restore-plan 1";
// The plan once its outcome is in place and told: what is left is only removed.
constexpr const char* kSettled = "settled";

int g_stopAt = 0;   // 0: off
int g_changes = 0;  // changes counted since InjectStop

// True when the injected stop has been reached: the change must not happen.
bool Stopped() { return g_stopAt != 0 && ++g_changes >= g_stopAt; }

Status StopStatus(const std::string& what) { return Status::Io(what + ": stopped"); }

Status MakeFolder(const std::string& path)
{
    if (Stopped()) return StopStatus(path);
    if (::mkdir(path.c_str(), 0700) == 0) return Status::Ok();
    if (errno == EEXIST) return Status::Exists(path + ": already there");
    return IoError(path, errno);
}

Status Rename(const std::string& from, const std::string& to)
{
    if (Stopped()) return StopStatus(to);
    if (::rename(from.c_str(), to.c_str()) != 0) return IoError("renaming " + from + " to " + to, errno);
    return Status::Ok();
}

Status Link(const std::string& from, const std::string& to)
{
    if (Stopped()) return StopStatus(to);
    if (::link(from.c_str(), to.c_str()) == 0) return Status::Ok();
    // A disk without hard links (a FAT stick) gets a copy.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return IoError("linking " + from + " to " + to, errno);
    std::error_code ec;
    fs::copy_file(from, to, ec);
    if (ec) return IoError("copying " + from + " to " + to, ec.value());
    return Status::Ok();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Status Unlink(const std::string& path)
{
    if (Stopped()) return StopStatus(path);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return IoError(path, errno);
    return Status::Ok();
}

Status RemoveTree(const std::string& path)
{
    if (Stopped()) return StopStatus(path);
    std::error_code ec;
    fs::remove_all(path, ec);  // removes links themselves, never what they point to
    if (ec) return IoError(path, ec.value());
    return Status::Ok();
}

// Removes a working folder (ending in "/") whose outcome is settled or that never had a plan:
// renamed away first, so that a stop in the middle of the removal cannot leave a working
// folder that looks like another state.
Status Discard(const std::string& staging)
{
    const std::string at = staging.substr(0, staging.size() - 1);
    const std::string gone = at + ".gone";
    if (Status st = RemoveTree(gone); !st.ok()) return st;
    if (Status st = Rename(at, gone); !st.ok()) return st;
    return RemoveTree(gone);
}

Status SetMode(const std::string& path, mode_t mode)
{
    if (Stopped()) return StopStatus(path);
    if (::chmod(path.c_str(), mode) != 0) return IoError(path, errno);
    return Status::Ok();
}

// Makes a folder's renames durable.
Status SyncFolder(const std::string& folder)
{
    if (Stopped()) return StopStatus(folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return IoError(folder, errno);
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    return synced ? Status::Ok() : IoError(folder, err);
}

Status WriteSynced(const std::string& path, const std::string& text)
{
    if (Stopped()) return StopStatus(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return IoError(path, errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    return ok ? Status::Ok() : IoError(path, err);
}

Result<std::string> ReadText(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Status::NotFound(path) : IoError(path, errno);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    const int err = errno;
    ::close(fd);
    if (n < 0) return IoError(path, err);
    return text;
}

// A name that stays inside the folder: no folder part, not "." or "..", no control character.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The entry of `folder` whose name is `name` in any letter case, the exact spelling first;
// "" when there is none.
Result<std::string> FindSpelling(const std::string& folder, const std::string& name)
{
    std::string found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) != 0) continue;
        if (entry == name) return entry;
        if (found.empty() || entry < found) found = entry;
    }
    if (ec) return IoError(folder, ec.value());
    return found;
}

// One line of a plan: the staged file, the folder's file it replaces, and whether the folder
// had none, so that an undo removes it ("staged<TAB>target<TAB>added").
struct PlanLine {
    std::string staged;
    std::string target;
    bool added = false;
};
constexpr const char* kAdded = "added";

// The plan's lines; BadFormat unless every line is well formed.
Result<std::vector<PlanLine>> ParsePlan(const std::string& path, const std::string& text)
{
    std::vector<PlanLine> plan;
    std::size_t start = 0;
    bool header = true;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return Status::BadFormat(path + ": the last line is cut short");
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (header) {
            if (line != kPlanHeader) return Status::BadFormat(path + ": not a restore plan");
            header = false;
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) return Status::BadFormat(path + ": a line without its two names");
        PlanLine entry{line.substr(0, tab), line.substr(tab + 1)};
        if (const std::size_t second = entry.target.find('\t'); second != std::string::npos) {
            if (entry.target.substr(second + 1) != kAdded) return Status::BadFormat(path + ": \"" + line + "\" is not understood");
            entry.target.resize(second);
            entry.added = true;
        }
        if (!IsPlainName(entry.staged) || !IsPlainName(entry.target))
            return Status::BadFormat(path + ": \"" + line + "\" names a file outside the folder");
        plan.push_back(std::move(entry));
    }
    if (header) return Status::BadFormat(path + ": empty");
    return plan;
}

Result<std::vector<PlanLine>> ReadPlan(const std::string& path)
{
    Result<std::string> text = ReadText(path);
    if (!text.ok()) return text.status();
    return ParsePlan(path, *text);
}

}  // namespace

void CStagedRestore::InjectStop(int count)
{
    g_stopAt = count;
    g_changes = 0;
}

CStagedRestore::CStagedRestore(std::string folder)
    : m_folder(std::move(folder)), m_staging(m_folder + kFolderName + "/")
{
}

Result<CStagedRestore> CStagedRestore::Begin(const std::string& folder)
{
    CStagedRestore work(folder);
    if (Status st = MakeFolder(folder + kFolderName); !st.ok()) return st;
    for (const char* inner : {"files", "old"}) {
        if (Status st = MakeFolder(work.m_staging + inner); !st.ok()) {
            work.Abandon();
            return st;
        }
    }
    return work;
}

void CStagedRestore::Abandon() { (void)Discard(m_staging); }

Status CStagedRestore::Commit(const std::vector<std::string>& names)
{
    auto abandon = [this](Status st) {
        Abandon();
        return st;
    };
    std::string planText = std::string(kPlanHeader) + "\n";
    std::vector<PlanLine> plan;
    std::set<std::string> targets;  // in lower case: one file per name in any spelling
    for (const std::string& name : names) {
        if (!IsPlainName(name)) return abandon(Status::BadFormat("\"" + name + "\" is not a plain file name"));
        Result<std::string> spelling = FindSpelling(m_folder, name);
        if (!spelling.ok()) return abandon(spelling.status());
        const std::string target = spelling->empty() ? name : *spelling;
        if (!targets.insert(Lower(target)).second) return abandon(Status::Exists(m_folder + target + ": named twice"));
        bool added = true;
        struct stat old {};
        if (::lstat((m_folder + target).c_str(), &old) == 0) {
            if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
                return abandon(Status::Exists(m_folder + target + ": a folder or device is in the way"));
            // The new file takes the permissions of the one it replaces, which is kept for an undo.
            if (S_ISREG(old.st_mode)) {
                if (Status st = SetMode(StagedPath(name), old.st_mode & 07777); !st.ok()) return abandon(st);
                if (Status st = Link(m_folder + target, m_staging + "old/" + target); !st.ok()) return abandon(st);
                added = false;
            }
        }
        plan.push_back({name, target, added});
        planText += name + "\t" + target + (added ? std::string("\t") + kAdded : std::string()) + "\n";
    }

    // From the moment the plan is in place, the renames are as good as done: the staged
    // files' names must be on the disk before it, or a power cut could leave a plan whose
    // files are missing and taken for renamed.
    if (Status st = SyncFolder(m_staging + "files/"); !st.ok()) return abandon(st);
    const std::string planPath = m_staging + "plan";
    if (Status st = WriteSynced(planPath + ".new", planText); !st.ok()) return abandon(st);
    if (Status st = Rename(planPath + ".new", planPath); !st.ok()) return abandon(st);
    if (Status st = SyncFolder(m_staging); !st.ok()) return abandon(st);

    for (const PlanLine& line : plan)
        if (Status st = Rename(StagedPath(line.staged), m_folder + line.target); !st.ok()) return st;
    return SyncFolder(m_folder);
}

Status CStagedRestore::Keep(const std::string& folder)
{
    // Once the plan is settled, nothing is left to finish or tell: the rest is tidying.
    CStagedRestore work(folder);
    if (Status st = Rename(work.m_staging + "plan", work.m_staging + kSettled); !st.ok()) return st;
    return Discard(work.m_staging);
}

namespace {

// Puts back the old files of an undo's plan; safe to run again after a stop at any point.
Status PutBack(const std::string& folder, const std::string& staging, const std::vector<PlanLine>& plan)
{
    for (const PlanLine& line : plan) {
        const std::string kept = staging + "old/" + line.target;
        if (Exists(kept)) {
            if (Status st = Rename(kept, folder + line.target); !st.ok()) return st;
        } else if (line.added) {
            if (Status st = Unlink(folder + line.target); !st.ok()) return st;
        }
    }
    if (Status st = SyncFolder(folder); !st.ok()) return st;
    if (Status st = Rename(staging + "undo", staging + kSettled); !st.ok()) return st;
    return Discard(staging);
}

}  // namespace

Status CStagedRestore::Undo(const std::string& folder)
{
    CStagedRestore work(folder);
    const std::string planPath = work.m_staging + "plan";
    auto plan = ReadPlan(planPath);
    if (!plan.ok()) return plan.status();
    // Renamed, the plan says that the old files are going back: a stop leaves that for Recover.
    if (Status st = Rename(planPath, work.m_staging + "undo"); !st.ok()) return st;
    if (Status st = SyncFolder(work.m_staging); !st.ok()) return st;
    return PutBack(folder, work.m_staging, *plan);
}

Result<CStagedRestore::Outcome> CStagedRestore::Recover(const std::string& folder)
{
    const std::string path = folder + kFolderName;
    // What a stop left of a working folder being removed: nothing to tell.
    if (Exists(path + ".gone")) {
        if (Status removed = RemoveTree(path + ".gone"); !removed.ok()) return removed;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Outcome::Nothing;
        return IoError(path, errno);
    }
    if (!S_ISDIR(st.st_mode)) return Status::Exists(path + ": not the working folder of a restore");

    CStagedRestore work(folder);
    if (Exists(work.m_staging + kSettled)) {
        if (Status removed = Discard(work.m_staging); !removed.ok()) return removed;
        return Outcome::Nothing;
    }
    if (Exists(work.m_staging + "undo")) {
        auto plan = ReadPlan(work.m_staging + "undo");
        if (!plan.ok()) return plan.status();
        if (Status put = PutBack(folder, work.m_staging, *plan); !put.ok()) return put;
        return Outcome::Undone;
    }
    const std::string planPath = work.m_staging + "plan";
    auto plan = ReadPlan(planPath);
    if (!plan.ok()) {
        if (plan.status().code() != Errc::NotFound) return plan.status();
        // Cut short before its plan was complete: nothing in the folder was replaced.
        if (Status removed = Discard(work.m_staging); !removed.ok()) return removed;
        return Outcome::Undone;
    }
    for (const PlanLine& line : *plan) {
        if (!Exists(work.StagedPath(line.staged))) continue;  // renamed before the cut
        if (Status renamed = Rename(work.StagedPath(line.staged), folder + line.target); !renamed.ok()) return renamed;
    }
    if (Status synced = SyncFolder(folder); !synced.ok()) return synced;
    if (Status settled = Rename(planPath, work.m_staging + kSettled); !settled.ok()) return settled;
    if (Status removed = Discard(work.m_staging); !removed.ok()) return removed;
    return Outcome::Finished;
}
