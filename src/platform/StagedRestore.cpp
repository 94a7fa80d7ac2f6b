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

#include "platform/Durability.h"
#include "platform/DurablePoint.h"
#include "platform/FileNames.h"

namespace fs = std::filesystem;

namespace {

// The plan once its outcome is in place and told: what is left is only removed.
constexpr const char* kSettledPlan = "settled";

Status MakeFolder(const std::string& path)
{
    if (durability::FailsNow(path)) return IoError(path, errno);
    if (::mkdir(path.c_str(), 0700) == 0) return Status::Ok();
    if (errno == EEXIST) return Status::Exists(path + ": already there");
    return IoError(path, errno);
}

Status RenameEntry(const std::string& from, const std::string& to)
{
    if (durability::FailsNow(from) || ::rename(from.c_str(), to.c_str()) != 0)
        return IoError("renaming " + from + " to " + to, errno);
    return Status::Ok();
}

Status Link(const std::string& from, const std::string& to)
{
    if (!durability::FailsNow(from) && ::link(from.c_str(), to.c_str()) == 0) return Status::Ok();
    // A disk without hard links (a FAT stick) gets a copy, synced like the link's name: the
    // plan written after it counts on it for an undo.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return IoError("linking " + from + " to " + to, errno);
    std::error_code ec;
    fs::copy_file(from, to, ec);
    if (ec) return IoError("copying " + from + " to " + to, ec.value());
    return durability::SyncFile(to);
}

Status RemoveTree(const std::string& path)
{
    if (durability::FailsNow(path)) return IoError(path, errno);
    std::error_code ec;
    fs::remove_all(path, ec);  // removes links themselves, never what they point to
    if (ec) return IoError(path, ec.value());
    return Status::Ok();
}

// Removes a working folder (ending in "/") whose outcome is settled or that never had a plan:
// renamed away first, so that a stop in the middle of the removal cannot leave a working
// folder that looks like another state. The folder holding it is synced last: a power cut
// after the restore was told never brings its plan back to be told again.
Status Discard(const std::string& staging)
{
    const std::string at = staging.substr(0, staging.size() - 1);
    const std::string gone = at + ".gone";
    if (Status st = RemoveTree(gone); !st.ok()) return st;
    if (Status st = RenameEntry(at, gone); !st.ok()) return st;
    if (Status st = RemoveTree(gone); !st.ok()) return st;
    return durability::SyncFolder(SplitPath(at).first);
}

Status SetMode(const std::string& path, mode_t mode)
{
    if (durability::FailsNow(path)) return IoError(path, errno);
    if (::chmod(path.c_str(), mode) != 0) return IoError(path, errno);
    return Status::Ok();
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

}  // namespace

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
    std::vector<PlannedRename> plan;
    std::set<std::string> targets;  // in lower case: one file per name in any spelling
    for (const std::string& name : names) {
        if (!IsPlainName(name)) return abandon(Status::BadFormat("\"" + name + "\" is not a plain file name"));
        Result<std::string> spelling = FindSpelling(m_folder, name);
        if (!spelling.ok()) return abandon(spelling.status());
        const std::string target = spelling->empty() ? name : *spelling;
        if (!targets.insert(AsciiLower(target)).second) return abandon(Status::Exists(m_folder + target + ": named twice"));
        PlannedRename line;
        line.staged = name;
        line.target = target;
        struct stat old {};
        if (::lstat((m_folder + target).c_str(), &old) == 0) {
            if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
                return abandon(Status::Exists(m_folder + target + ": a folder or device is in the way"));
            // The new file takes the permissions of the one it replaces, which is kept for an undo.
            if (S_ISREG(old.st_mode)) {
                if (Status st = SetMode(StagedPath(name), old.st_mode & 07777); !st.ok()) return abandon(st);
                if (Status st = Link(m_folder + target, m_staging + "old/" + target); !st.ok()) return abandon(st);
                Result<FileSeal> oldSeal = SealOf(m_staging + "old/" + target);
                if (!oldSeal.ok()) return abandon(oldSeal.status());
                line.kept = target;
                line.replaces = true;
                line.oldSeal = *oldSeal;
            }
        }
        Result<FileSeal> newSeal = SealOf(StagedPath(name));
        if (!newSeal.ok()) return abandon(newSeal.status());
        line.newSeal = *newSeal;
        plan.push_back(std::move(line));
    }

    // From the moment the plan is in place, the renames are as good as done: the staged files
    // and the kept ones must be on the disk under their names before it (Durability.h, rule 5).
    for (const char* inner : {"files/", "old/"})
        if (Status st = durability::SyncFolder(m_staging + inner); !st.ok()) return abandon(st);
    // The tables are replaced wholesale: the durable point of the old ones goes first, or the
    // next open would take rows of the restored tables for the work of a cut write (rule 6).
    if (Status st = durability::ForgetPoint(m_folder); !st.ok()) return abandon(st);
    if (Status st = WriteRenamePlan(m_staging + "plan", plan); !st.ok()) return abandon(st);
    return CarryOutRenamePlan(Places(), plan);
}

Status CStagedRestore::Keep(const std::string& folder)
{
    // Once the plan is settled, nothing is left to finish or tell: the rest is tidying.
    CStagedRestore work(folder);
    if (Status st = RenameEntry(work.m_staging + "plan", work.m_staging + kSettledPlan); !st.ok()) return st;
    return Discard(work.m_staging);
}

Status CStagedRestore::PutBack(const std::vector<PlannedRename>& plan) const
{
    // Decided: the restored files go whatever the open that failed made of them.
    if (Status st = UndoRenamePlan(Places(), plan, UndoOver::Anything); !st.ok()) return st;
    if (Status st = RenameEntry(m_staging + "undo", m_staging + kSettledPlan); !st.ok()) return st;
    return Discard(m_staging);
}

Status CStagedRestore::Undo(const std::string& folder)
{
    CStagedRestore work(folder);
    const std::string planPath = work.m_staging + "plan";
    auto plan = ReadRenamePlan(planPath);
    if (!plan.ok()) return plan.status();
    // Renamed, the plan says that the old files are going back: a stop leaves that for Recover.
    if (Status st = RenameEntry(planPath, work.m_staging + "undo"); !st.ok()) return st;
    if (Status st = durability::SyncFolder(work.m_staging); !st.ok()) return st;
    return work.PutBack(*plan);
}

Result<CStagedRestore::Outcome> CStagedRestore::Recover(const std::string& folder)
{
    const std::string path = folder + kFolderName;
    // What a stop left of a working folder being removed: nothing to tell.
    if (PathExists(path + ".gone")) {
        if (Status removed = RemoveTree(path + ".gone"); !removed.ok()) return removed;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Outcome::Nothing;
        return IoError(path, errno);
    }
    if (!S_ISDIR(st.st_mode)) return Status::Exists(path + ": not the working folder of a restore");

    CStagedRestore work(folder);
    if (PathExists(work.m_staging + kSettledPlan)) {
        if (Status removed = Discard(work.m_staging); !removed.ok()) return removed;
        return Outcome::Nothing;
    }
    if (PathExists(work.m_staging + "undo")) {
        auto plan = ReadRenamePlan(work.m_staging + "undo");
        if (!plan.ok()) return plan.status();
        if (Status put = work.PutBack(*plan); !put.ok()) return put;
        return Outcome::Undone;
    }
    const std::string planPath = work.m_staging + "plan";
    auto plan = ReadRenamePlan(planPath);
    if (!plan.ok()) {
        if (plan.status().code() != Errc::NotFound) return plan.status();
        // Cut short before its plan was complete: nothing in the folder was replaced.
        if (Status removed = Discard(work.m_staging); !removed.ok()) return removed;
        return Outcome::Undone;
    }
    Result<PlanOutcome> outcome = RecoverRenamePlan(planPath, work.Places(), *plan);
    if (!outcome.ok()) return outcome.status();
    if (Status settled = RenameEntry(planPath, work.m_staging + kSettledPlan); !settled.ok()) return settled;
    if (Status removed = Discard(work.m_staging); !removed.ok()) return removed;
    return *outcome == PlanOutcome::Finished ? Outcome::Finished : Outcome::Undone;
}

RenamePlaces CStagedRestore::Places() const { return {m_staging + "files/", m_folder, m_staging + "old/"}; }
