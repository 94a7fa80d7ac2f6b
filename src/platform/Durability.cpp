#include "platform/Durability.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"

namespace durability {

namespace {

// Rule 2's order as SetSyncOrder was handed it: places of file names in lower case.
std::vector<std::vector<std::string>>& SyncOrder()
{
    static std::vector<std::vector<std::string>> places;
    return places;
}

// A file's place in rule 2's order: 0 for a file the order does not name, which goes first;
// a file written beside a named one under its name and a suffix (TempNameBeside) goes with it.
// Files of one place have no order among themselves.
std::size_t PlaceOf(const std::string& path)
{
    const std::string name = AsciiLower(SplitPath(path).second);
    const std::vector<std::vector<std::string>>& order = SyncOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const std::string& named : order[i])
            if (name.starts_with(named) && (name.size() == named.size() || name[named.size()] == '.')) return i + 1;
    return 0;
}

struct Listed {
    bool failed = false;  // its last sync failed (rule 1)
};

// The unit's state; the engine runs on one thread.
struct State {
    std::map<std::string, Listed> files;
    std::map<std::string, Listed> folders;
    struct HeldChange {
        const void* owner;
        std::size_t place;  // of the file it writes
        std::function<Status()> change;
        bool told = false;  // it failed before, and that was told
    };
    std::vector<HeldChange> held;
    int failAt = 0;     // changes to go before the first that fails; 0: none fails
    int failCount = 0;  // failures left from there on; kEveryLater: no end
    int failErr = EIO;  // the system's error the counted failure gives
    std::string failPath;
    int failPathErr = EIO;
};

State& The()
{
    static State state;
    return state;
}

// A file or folder of the list opened for its sync. A name that is gone was renamed over
// another after its own sync (rule 4), or deleted: nothing is left to sync.
struct Opened {
    std::string path;
    int fd = -1;
    Status status;
};

Opened OpenForSync(const std::string& path, int flags)
{
    Opened o{path, -1, {}};
    if (FailsNow(path)) {
        o.status = IoError("sync " + path, errno);
        return o;
    }
    o.fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (o.fd < 0 && errno != ENOENT) o.status = IoError("sync " + path, errno);
    return o;
}

// Syncs what was opened: a folder's names with fsync, a file's data with fdatasync (its size
// with it; its times are not asked for: a time lost only has the index files built anew).
void SyncOpened(Opened& o, bool folder)
{
    if (o.fd < 0) return;
    const bool synced = (folder ? ::fsync(o.fd) : ::fdatasync(o.fd)) == 0;
    if (!synced) o.status = IoError("sync " + o.path, errno);
    ::close(o.fd);
    o.fd = -1;
}

Status SyncDescriptorOf(const std::string& path, int flags)
{
    Opened o = OpenForSync(path, flags);
    SyncOpened(o, (flags & O_DIRECTORY) != 0);
    return o.status;
}

// The outcome of one entry's sync put in the list (rule 1): it leaves the list when the sync
// succeeded. An earlier failure was told by its own pass and is not told again.
void Settle(std::map<std::string, Listed>& list, const std::string& path, Status st, Status& first)
{
    auto note = [&first](Status s) {
        if (first.ok() && !s.ok()) first = std::move(s);
    };
    Listed& entry = list[path];
    if (!st.ok()) {
        entry.failed = true;
        note(std::move(st));
        return;
    }
    list.erase(path);
}

// Syncs the files of one place of the order, which have no order among themselves. The
// writeback of all of them is started before the first is waited for: the disk writes them
// together, and the system gives their new blocks at once.
void SyncPlace(std::map<std::string, Listed>& list, const std::vector<std::string>& paths, Status& first)
{
    std::vector<Opened> place;
    place.reserve(paths.size());
    for (const std::string& path : paths) place.push_back(OpenForSync(path, O_RDONLY));
    if (place.size() > 1)
        for (const Opened& o : place)
            if (o.fd >= 0) (void)::sync_file_range(o.fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // the sync tells any failure
    for (Opened& o : place) {
        SyncOpened(o, false);
        Settle(list, o.path, std::move(o.status), first);
    }
}

// Syncs the listed files in the order of rule 2, but those of the places `left`, then the
// folders. Every entry is tried.
Status SyncListedBut(const std::set<std::size_t>& left)
{
    State& s = The();
    // Within a place, in the order of their paths (the list's own order).
    std::map<std::size_t, std::vector<std::string>> places;
    for (const auto& [path, entry] : s.files)
        if (const std::size_t place = PlaceOf(path); !left.count(place)) places[place].push_back(path);
    Status first;
    for (const auto& [place, paths] : places) SyncPlace(s.files, paths, first);
    std::vector<std::string> folders;
    for (const auto& [folder, entry] : s.folders) folders.push_back(folder);
    for (const std::string& folder : folders)
        Settle(s.folders, folder, SyncDescriptorOf(folder, O_RDONLY | O_DIRECTORY), first);
    return first;
}

// The counting of changes for InjectIoFailure: the system's error the change about to be made
// to `path` fails with; 0 when it is made.
int CountedFailure(const std::string& path)
{
    State& s = The();
    if (!s.failPath.empty() && path.find(s.failPath) != std::string::npos) {
        s.failPath.clear();
        return s.failPathErr;
    }
    if (s.failAt <= 0) return 0;
    if (s.failAt > 1) {
        --s.failAt;
        return 0;
    }
    if (s.failCount != kEveryLater && --s.failCount == 0) s.failAt = 0;
    return s.failErr;
}

}  // namespace

bool FailsNow(const std::string& path)
{
    const int err = CountedFailure(path);
    if (err == 0) return false;
    errno = err;
    return true;
}

void InjectIoFailure(int failAt, int count, int err)
{
    The().failAt = failAt;
    The().failCount = count;
    The().failErr = err;
}

void InjectIoFailureFor(std::string pathPart, int err)
{
    The().failPath = std::move(pathPart);
    The().failPathErr = err;
}

void NoteWritten(const std::string& path)
{
    The().files.try_emplace(path);
}

void NoteNamed(const std::string& folder) { The().folders.try_emplace(folder); }

void NoteSynced(const std::string& path)
{
    auto& files = The().files;
    const auto it = files.find(path);
    if (it != files.end() && it->second.failed) return;
    if (it != files.end()) files.erase(it);
}

void SetSyncOrder(const std::vector<std::vector<std::string>>& places)
{
    std::vector<std::vector<std::string>>& order = SyncOrder();
    order.clear();
    for (const std::vector<std::string>& place : places) {
        std::vector<std::string>& names = order.emplace_back();
        for (const std::string& name : place) names.push_back(AsciiLower(name));
    }
}

Status SyncListed() { return SyncListedBut({}); }

void LetGoOutside(const std::string& folder)
{
    auto outside = [&folder](const auto& entry) { return !entry.first.starts_with(folder); };
    std::erase_if(The().files, outside);
    std::erase_if(The().folders, outside);
}

void Hold(const void* owner, const std::string& writes, std::function<Status()> change)
{
    The().held.push_back({owner, PlaceOf(writes), std::move(change)});
}

void DropHeld(const void* owner)
{
    std::erase_if(The().held, [owner](const auto& held) { return held.owner == owner; });
}

Status MakeDurable(const std::function<Status()>& flush)
{
    auto pass = [&flush](const std::set<std::size_t>& left) -> Status {
        if (flush)
            if (Status st = flush(); !st.ok()) return st;
        return SyncListedBut(left);
    };
    State& s = The();
    if (s.held.empty()) return pass({});
    // Everything but the tables the held changes write is what they vouch for (a test's rows,
    // and the cable it names); those tables wait for the pass that syncs them once, with the
    // held changes in them.
    std::set<std::size_t> theirs;
    for (const auto& h : s.held) theirs.insert(h.place);
    if (Status st = pass(theirs); !st.ok()) {
        // What they vouch for may not be on the disk, and a later sync would not prove it.
        s.held.clear();
        return st;
    }
    // One that fails is kept for the next time, ahead of any held meanwhile; its failure is
    // told once.
    auto held = std::exchange(s.held, {});
    std::vector<State::HeldChange> failed;
    Status firstTold;
    for (auto& entry : held) {
        Status st = entry.change();
        if (st.ok()) continue;
        if (!entry.told && firstTold.ok()) firstTold = std::move(st);
        entry.told = true;
        failed.push_back(std::move(entry));
    }
    s.held.insert(s.held.begin(), std::make_move_iterator(failed.begin()), std::make_move_iterator(failed.end()));
    Status made = pass({});
    return firstTold.ok() ? made : firstTold;
}

bool Pending()
{
    const State& s = The();
    return !s.files.empty() || !s.folders.empty() || !s.held.empty();
}

std::string TempNameBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

Status SyncFile(const std::string& path)
{
    Status st = SyncDescriptorOf(path, O_RDONLY);
    if (st.ok()) NoteSynced(path);
    return st;
}

Status SyncFolder(const std::string& folder)
{
    Status st = SyncDescriptorOf(folder, O_RDONLY | O_DIRECTORY);
    if (st.ok()) {
        auto& folders = The().folders;
        if (auto it = folders.find(folder); it != folders.end() && !it->second.failed) folders.erase(it);
    }
    return st;
}

Status PutInPlace(const std::string& temp, const std::string& target, OtherSpellings others, TempSynced written)
{
    Status synced = written == TempSynced::Yes ? Status() : SyncFile(temp);
    if (synced.ok() && (FailsNow(temp) || ::rename(temp.c_str(), target.c_str()) != 0))
        synced = IoError("rename " + temp + " to " + target, errno);
    if (!synced.ok()) {
        ::unlink(temp.c_str());
        return synced;
    }
    const std::string folder = SplitPath(target).first;
    NoteNamed(folder);
    Status result = others == OtherSpellings::Remove ? RemoveOtherSpellings(target) : Status();
    if (Status synced = SyncFolder(folder); result.ok()) result = synced;
    return result;
}

Status ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode)
{
    const std::string temp = TempNameBeside(path);
    if (FailsNow(temp)) return IoError("create " + temp, errno);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        // A symbolic link planted at the fresh name is told as the link it is, not as a file.
        const int err = errno;
        struct stat st {};
        const bool link = err == EEXIST && ::lstat(temp.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        return IoError("create " + temp, link ? ELOOP : err);
    }
    std::size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        if (FailsNow(temp)) {
            err = errno;
            break;
        }
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (err == 0 && (FailsNow(temp) || ::fdatasync(fd) != 0)) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return IoError("write " + temp, err);
    }
    if (Status st = PutInPlace(temp, path, OtherSpellings::Remove, TempSynced::Yes); !st.ok()) {
        ::unlink(temp.c_str());
        return st;
    }
    return {};
}

Status MakeFolders(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        return Status::Exists(path + " is not a folder");
    }
    const std::string parent = SplitPath(path).first;
    if (parent != path + "/" && parent != "./")
        if (Status made = MakeFolders(parent); !made.ok()) return made;
    if (FailsNow(path) || (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)) return IoError("make folder " + path, errno);
    NoteNamed(parent);
    return SyncFolder(parent);
}

Status LinkFile(const std::string& from, const std::string& to)
{
    if (FailsNow(from) || ::link(from.c_str(), to.c_str()) != 0) return IoError("link " + from + " to " + to, errno);
    NoteNamed(SplitPath(to).first);
    return {};
}

namespace {

// The process id of a name TempNameBeside made beside a table, memo, index or plan file, or an
// archive; 0 for any other name.
pid_t TempOwner(std::string_view name)
{
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < 4) return 0;
    const std::string_view base = name.substr(tmp - 4, 4);
    // ".swap": a memo compress's plan of renames, written beside its table file.
    constexpr std::string_view kBases[] = {".dbf", ".dbt", ".ntx", "swap", ".zip"};
    if (std::none_of(std::begin(kBases), std::end(kBases),
                     [&](std::string_view b) { return ::strncasecmp(base.data(), b.data(), 4) == 0; }))
        return 0;
    std::string_view tail = name.substr(tmp + 4);
    // libzip writes an archive through a file of its own beside the name it is given: that
    // name, "." and six letters or digits.
    constexpr std::size_t kZipSuffix = 7;
    if (::strncasecmp(base.data(), ".zip", 4) == 0 && tail.size() > kZipSuffix && tail[tail.size() - kZipSuffix] == '.' &&
        std::all_of(tail.end() - (kZipSuffix - 1), tail.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        tail.remove_suffix(kZipSuffix);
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
    if (removed > 0) NoteNamed(folder);
    return removed;
}

}  // namespace durability
