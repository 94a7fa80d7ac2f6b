// Names of files in a folder, found and removed without regard to ASCII letter case: a database
// folder copied from Windows may spell any file in capitals.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/Result.h"

// The folder of `path` (ending in "/", "./" when it names none) and the file's name.
std::pair<std::string, std::string> SplitPath(const std::string& path);

// Calls `visit(path, exact)` for each entry of the folder of `path` whose name equals the last
// part of `path` in any letter case; `exact` when it is spelled as asked.
void ForEachSpelling(const std::string& path, const std::function<void(const std::string& found, bool exact)>& visit);

// A folder's path without the slashes at its end, as the user sees it; "/" stays "/".
std::string WithoutTrailingSlash(std::string folder);

// `name` with its ASCII capitals made small, as names are compared here.
std::string AsciiLower(std::string name);

// Whether anything stands at `path`: a file, a folder, or a link, even one to nothing.
bool PathExists(const std::string& path);

// A name that stays inside its folder: not empty, not "." or "..", no "/" and no control
// character.
bool IsPlainName(const std::string& name);

// The existing file whose name equals the last part of `path` without regard to ASCII letter
// case, in the folder of `path`; the exact name wins when present. "" when there is none.
std::string FindNoCase(const std::string& path);

// Deletes every file of the folder whose name equals the last part of `path` in any letter case.
// A missing file is no error.
[[nodiscard]] Status RemoveNoCase(const std::string& path);

// Deletes the files of the folder whose name equals the last part of `path` in another letter
// case than its own, so that one spelling remains. A missing file is no error.
[[nodiscard]] Status RemoveOtherSpellings(const std::string& path);
