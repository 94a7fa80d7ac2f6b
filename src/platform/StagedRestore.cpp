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

// The plan's pairs (staged name, target name); BadFormat unless every line is well formed.
Result<std::vector<std::pair<std::string, std::string>>> ParsePlan(const std::string& path, const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> plan;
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
        std::string staged = line.substr(0, tab);
        std::string target = line.substr(tab + 1);
        if (!IsPlainName(staged) || !IsPlainName(target))
            return Status::BadFormat(path + ": \"" + line + "\" names a file outside the folder");
        plan.emplace_back(std::move(staged), std::move(target));
    }
    if (header) return Status::BadFormat(path + ": empty");
    return plan;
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
    if (Status st = MakeFolder(work.m_staging + "files"); !st.ok()) {
        work.Abandon();
        return st;
    }
    return work;
}

void CStagedRestore::Abandon() { (void)RemoveTree(m_staging); }

Status CStagedRestore::Commit(const std::vector<std::string>& names)
{
    auto abandon = [this](Status st) {
        Abandon();
        return st;
    };
    std::string planText = std::string(kPlanHeader) + "\n";
    std::vector<std::pair<std::string, std::string>> plan;
    std::set<std::string> targets;  // in lower case: one file per name in any spelling
    for (const std::string& name : names) {
        if (!IsPlainName(name)) return abandon(Status::BadFormat("\"" + name + "\" is not a plain file name"));
        Result<std::string> spelling = FindSpelling(m_folder, name);
        if (!spelling.ok()) return abandon(spelling.status());
        const std::string target = spelling->empty() ? name : *spelling;
        if (!targets.insert(Lower(target)).second) return abandon(Status::Exists(m_folder + target + ": named twice"));
        struct stat old {};
        if (::lstat((m_folder + target).c_str(), &old) == 0) {
            if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
                return abandon(Status::Exists(m_folder + target + ": a folder or device is in the way"));
            // The new file takes the permissions of the one it replaces.
            if (S_ISREG(old.st_mode)) {
                if (Status st = SetMode(StagedPath(name), old.st_mode & 07777); !st.ok()) return abandon(st);
            }
        }
        plan.emplace_back(name, target);
        planText += name + "\t" + target + "\n";
    }

    // From the moment the plan is in place, the renames are as good as done: the staged
    // files' names must be on the disk before it, or a power cut could leave a plan whose
    // files are missing and taken for renamed.
    if (Status st = SyncFolder(m_staging + "files/"); !st.ok()) return abandon(st);
    const std::string planPath = m_staging + "plan";
    if (Status st = WriteSynced(planPath + ".new", planText); !st.ok()) return abandon(st);
    if (Status st = Rename(planPath + ".new", planPath); !st.ok()) return abandon(st);
    if (Status st = SyncFolder(m_staging); !st.ok()) return abandon(st);

    for (const auto& [staged, target] : plan)
        if (Status st = Rename(StagedPath(staged), m_folder + target); !st.ok()) return st;
    if (Status st = SyncFolder(m_folder); !st.ok()) return st;
    // Left behind, these would only be tidied by the next Recover.
    if (Unlink(planPath).ok()) Abandon();
    return Status::Ok();
}

Status CStagedRestore::Recover(const std::string& folder)
{
    const std::string path = folder + kFolderName;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Status::Ok() : IoError(path, errno);
    if (!S_ISDIR(st.st_mode)) return Status::Exists(path + ": not the working folder of a restore");

    CStagedRestore work(folder);
    const std::string planPath = work.m_staging + "plan";
    Result<std::string> text = ReadText(planPath);
    if (!text.ok()) {
        if (text.status().code() != Errc::NotFound) return text.status();
        // Cut short before its plan was complete: nothing in the folder was replaced.
        return RemoveTree(work.m_staging);
    }
    auto plan = ParsePlan(planPath, *text);
    if (!plan.ok()) return plan.status();
    for (const auto& [staged, target] : *plan) {
        struct stat file {};
        if (::lstat(work.StagedPath(staged).c_str(), &file) != 0) continue;  // renamed before the cut
        if (Status renamed = Rename(work.StagedPath(staged), folder + target); !renamed.ok()) return renamed;
    }
    if (Status synced = SyncFolder(folder); !synced.ok()) return synced;
    if (Status removed = Unlink(planPath); !removed.ok()) return removed;
    return RemoveTree(work.m_staging);
}
