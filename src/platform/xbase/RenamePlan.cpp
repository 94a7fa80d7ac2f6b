/*
 * Writes a plan of renames as one line per rename, the bare names of the new file and the file it
 * replaces joined by a tab, and replays it: each line whose new file still exists is renamed over
 * its target in the table's folder, then the plan is deleted and the folder synced.
 */
#include "platform/xbase/RenamePlan.h"

#include <unistd.h>

#include <cerrno>

#include "platform/WholeFile.h"
#include "platform/xbase/File.h"

namespace xbase {

std::string RenamePlanPath(const std::string& dbfPath) { return dbfPath + ".swap"; }

Status WriteRenamePlan(const std::string& plan, const std::vector<std::pair<std::string, std::string>>& renames)
{
    std::string text;
    for (const auto& [from, to] : renames) text += SplitPath(from).second + "\t" + SplitPath(to).second + "\n";
    return ReplaceFile(plan, text);
}

Status FinishRenamePlan(const std::string& dbfPath)
{
    const std::string plan = RenamePlanPath(dbfPath);
    Result<std::string> text = ReadWholeFile(plan, 4096);
    // No plan beside the table means nothing to finish.
    if (!text.ok()) return text.status().code() == Errc::NotFound ? Status{} : text.status();
    const std::string folder = SplitPath(dbfPath).first;
    std::size_t at = 0;
    while (at < text->size()) {
        const std::size_t end = text->find('\n', at);
        // Every line, the last included, must end in a newline.
        if (end == std::string::npos) return Status::BadFormat(plan + ": a line is cut short");
        const std::string line = text->substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        const std::string from = line.substr(0, tab), to = tab == std::string::npos ? "" : line.substr(tab + 1);
        // Empty names or names holding '/' are refused, so each rename stays inside the table's
        // folder.
        if (from.empty() || to.empty() || (from + to).find('/') != std::string::npos)
            return Status::BadFormat(plan + ": not a plan of renames");
        if (::access((folder + from).c_str(), F_OK) != 0) {
            // A missing new file is skipped, so replaying a plan twice does no harm.
            if (errno == ENOENT) continue;
            return IoError("look for " + folder + from, errno);
        }
        if (Status st = RenameOver(folder + from, folder + to); !st.ok()) return st;
    }
    // The plan goes only after every rename has landed.
    if (::unlink(plan.c_str()) != 0 && errno != ENOENT) return IoError("delete " + plan, errno);
    return SyncFolder(folder);
}

}  // namespace xbase
