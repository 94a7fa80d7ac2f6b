/*
 * Lists a folder's entries in case-folded name order and hands each one whose name matches a glob
 * mask (case-insensitive) to OnFile, counting them. A recursive walk reports only non-folders and
 * descends into subfolders after it has reported the folder's matches. A flat walk also reports
 * matching folders, except those whose names start with a dot.
 */
#include "tester/DirWalk.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Folded(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The folder's entries by name, case folded (the exact name breaks a tie); none when it
// cannot be listed.
std::vector<fs::directory_entry> SortedEntries(const fs::path& folder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // A listing error ends the loop and keeps the entries already read.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        const std::string an = a.path().filename().string(), bn = b.path().filename().string();
        const std::string af = Folded(an), bf = Folded(bn);
        // "b" and "B" fold equal, so their exact names decide and "B" sorts first; "a.txt" still
        // precedes "B.txt".
        return af != bf ? af < bf : an < bn;
    });
    return entries;
}

}  // namespace

bool CDirWalk::Walk(const fs::path& folder, const std::string& mask, bool recurse)
{
    // The count is cleared before the folder is checked, so a failed walk leaves it at zero.
    m_nCount = 0;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    if (ec || !fs::is_directory(absolute, ec)) return false;
    WalkFolder(absolute, mask, recurse);
    return true;
}

void CDirWalk::WalkFolder(const fs::path& folder, const std::string& mask, bool recurse)
{
    const std::vector<fs::directory_entry> entries = SortedEntries(folder);
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        std::error_code ec;
        const bool isFolder = entry.is_directory(ec);
        if (isFolder && (recurse || name.starts_with("."))) continue;
        OnFile(entry.path());
        ++m_nCount;
    }
    if (!recurse) return;
    // Descent reuses the sorted listing, so subfolders go in name order, and it skips symlinked
    // folders and dot-prefixed names.
    for (const fs::directory_entry& entry : entries) {
        std::error_code ec;
        // A link to a folder above would walk forever.
        if (entry.is_directory(ec) && !entry.is_symlink(ec) && !entry.path().filename().string().starts_with("."))
            WalkFolder(entry.path(), mask, recurse);
    }
}
