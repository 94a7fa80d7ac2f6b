/*
 * Finds the program's per-user folders and its data folder on a POSIX system. The log and cache
 * folders come from the XDG base-directory variables, or else from HOME; candidates are tried in
 * order, and each is made private and probed for writing until one passes. The lock folder prefers
 * an existing XDG_RUNTIME_DIR and otherwise falls back to the cache folder. The data folder is
 * picked from an ordered list of places (an override variable, the executable's folder, a folder
 * relative to it, the build's installed folder) by looking for a shipped marker file.
 */
#include "core/AppFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

std::string WithSlash(std::string path)
{
    // "" becomes "/", "/a" becomes "/a/", and "/a/" is unchanged.
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The base-directory rules ignore a relative value: it would depend on the working folder.
std::optional<std::string> AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return WithSlash(value);
}

std::optional<std::string> HomeBased(const char* relative)
{
    auto home = AbsoluteEnv("HOME");
    if (!home) return std::nullopt;
    // home ends in "/", so joining a relative part gives exactly one slash.
    return *home + relative;
}

bool CanWrite(const std::string& folder)
{
    // The probe is made and removed again, as a real write would; access() would not see a
    // read-only file system.
    std::string probe = folder + "xxxxtest.999";
    // O_EXCL fails on an existing file and O_NOFOLLOW refuses a symlink at the probe's name;
    // either way the folder counts as not writable.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ::close(fd);
    // The folder counts as writable only if the probe can also be removed.
    return ::unlink(probe.c_str()) == 0;
}

std::optional<std::string> FirstPrivateFolder(const std::vector<std::optional<std::string>>& candidates)
{
    for (const auto& candidate : candidates)
        if (candidate && MakePrivateFolder(*candidate)) return WithSlash(*candidate);
    return std::nullopt;
}

}  // namespace

bool MakePrivateFolder(const std::string& folder)
{
    std::filesystem::path path(folder);
    std::filesystem::path sofar;
    // Makes the folder one component at a time: for "/a/b", sofar becomes "/", "/a", "/a/b". An
    // existing component (EEXIST) is fine; any other error stops with false. The empty part left
    // by a trailing slash is skipped.
    for (const auto& part : path) {
        sofar /= part;
        if (part.empty()) continue;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st = {};
    // stat follows symlinks, so a link to a folder owned by someone else fails the owner check.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Mode bits are narrowed only when group or other bits are set; for example, 0755 becomes
    // 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), st.st_mode & 0700) != 0) return false;
    return CanWrite(WithSlash(folder));
}

std::optional<std::string> ChooseLogFolder()
{
    auto state = AbsoluteEnv("XDG_STATE_HOME");
    return FirstPrivateFolder({state ? std::optional(*state + "korv/") : std::nullopt, HomeBased(".local/state/korv/")});
}

std::optional<std::string> CacheFolder()
{
    auto cache = AbsoluteEnv("XDG_CACHE_HOME");
    return FirstPrivateFolder({cache ? std::optional(*cache + "korv/") : std::nullopt, HomeBased(".cache/korv/")});
}

std::optional<std::string> InstanceLockFolder()
{
    if (auto runtime = AbsoluteEnv("XDG_RUNTIME_DIR")) {
        struct stat st = {};
        // The runtime folder is only checked to be a directory; unlike the cache folder, it is not
        // made private or probed.
        if (::stat(runtime->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    }
    return CacheFolder();
}

std::vector<DataPlace> DataPlaces(const std::string& exeFolder, const std::string& relativeDataFolder,
                                  const std::string& installedDataFolder)
{
    // A non-empty override is the only place offered, with no fallback.
    if (const char* dir = std::getenv("KORV_DATA_DIR"); dir && *dir)
        return {{WithSlash(dir), "named by KORV_DATA_DIR"}};
    std::vector<DataPlace> places;
    if (!exeFolder.empty()) {
        // The executable's folder is a real path (/proc/self/exe), so ".." can be taken lexically.
        const std::string beside = std::filesystem::path(WithSlash(WithSlash(exeFolder) + relativeDataFolder)).lexically_normal();
        places.push_back({WithSlash(exeFolder), "the program's folder"});
        places.push_back({WithSlash(beside), relativeDataFolder + " beside the program"});
    }
    // The installed folder is always last, so DataFolderAmong falls back to it.
    places.push_back({WithSlash(installedDataFolder), "where it was installed"});
    return places;
}

std::string DataFolderAmong(const std::vector<DataPlace>& places)
{
    // One of the shipped files marks a data folder.
    for (const DataPlace& place : places) {
        std::error_code ec;
        // An error from exists counts as not found.
        if (std::filesystem::exists(place.folder + "FILEDELR.AVI", ec)) return place.folder;
    }
    return places.empty() ? std::string() : places.back().folder;
}

std::string DataFolder(const std::string& exeFolder, const std::string& relativeDataFolder,
                       const std::string& installedDataFolder)
{
    return DataFolderAmong(DataPlaces(exeFolder, relativeDataFolder, installedDataFolder));
}

std::string CurrentFolder()
{
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    // A working folder that cannot be read gives "".
    return ec ? std::string() : WithSlash(cwd.string());
}

std::vector<DataPlace> ProgramDataPlaces()
{
    std::error_code ec;
    // If the link cannot be read, the executable's places are left out and only the installed
    // folder remains.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return DataPlaces(ec ? std::string() : exe.parent_path().string(), KORV_RELATIVE_DATA_DIR, KORV_INSTALLED_DATA_DIR);
}

std::string ProgramDataFolder()
{
    return DataFolderAmong(ProgramDataPlaces());
}
