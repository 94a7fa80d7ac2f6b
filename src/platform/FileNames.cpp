/*
 * Finds and deletes files by name without regard to ASCII letter case by listing the folder of a
 * path and matching each entry with strcasecmp. SplitPath gives the folder and name that the other
 * functions work from. ForEachSpelling does the listing, and FindNoCase and both removals are
 * built on it.
 */
#include "platform/FileNames.h"

#include <cerrno>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    auto slash = path.rfind('/');
    // A bare name is taken as in the current folder: "a.dbf" gives {"./", "a.dbf"}, and "/x" gives
    // {"/", "x"}.
    if (slash == std::string::npos) return {"./", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

void ForEachSpelling(const std::string& path, const std::function<void(const std::string& found, bool exact)>& visit)
{
    auto [folder, name] = SplitPath(path);
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened visits nothing. FindNoCase then returns "", and the removals
    // report no error.
    if (!dir) return;
    while (dirent* e = ::readdir(dir))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) visit(folder + e->d_name, name == e->d_name);
    ::closedir(dir);
}

bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string FindNoCase(const std::string& path)
{
    struct stat st {};
    // stat follows links, so the exact name wins when it leads to something. Otherwise the first
    // matching spelling the folder lists is taken.
    if (::stat(path.c_str(), &st) == 0) return path;
    std::string found;
    ForEachSpelling(path, [&](const std::string& p, bool) {
        if (found.empty()) found = p;
    });
    return found;
}

std::string WithoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string AsciiLower(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

Status RemoveSpellings(const std::string& path, bool exactToo)
{
    Status result;
    ForEachSpelling(path, [&](const std::string& p, bool exact) {
        if (exact && !exactToo) return;
        // Only the first failure is kept, and the other spellings are still deleted. ENOENT, an
        // entry gone since it was listed, counts as done.
        if (::unlink(p.c_str()) != 0 && errno != ENOENT && result.ok()) result = IoError("delete " + p, errno);
    });
    return result;
}

}  // namespace

Status RemoveNoCase(const std::string& path) { return RemoveSpellings(path, true); }

Status RemoveOtherSpellings(const std::string& path) { return RemoveSpellings(path, false); }
