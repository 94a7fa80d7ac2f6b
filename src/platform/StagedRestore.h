// Puts a set of new files into a folder all together or not at all. The files are written into
// a working folder inside it; once all are complete, a plan naming the place of each is written,
// and only then are they renamed over the folder's files. A process killed between two renames
// leaves the plan, and Recover finishes the renames; one killed before the plan was complete
// leaves a working folder without it, and Recover removes that, changing nothing.
//
// Layout inside the folder:
//   .korv-restore/           the working folder (mode 0700)
//   .korv-restore/files/     the new files, under the names they came with
//   .korv-restore/plan       "korv-restore-plan 1", then "staged<TAB>target" per file;
//                            written beside as plan.new, synced, renamed: complete or absent
#pragma once
#include <string>
#include <vector>

#include "platform/Result.h"

class CStagedRestore {
public:
    static constexpr const char* kFolderName = ".korv-restore";

    // Makes the working folder in `folder` (ending in "/"). Exists when one is there already:
    // Recover it first.
    [[nodiscard]] static Result<CStagedRestore> Begin(const std::string& folder);

    // Where the new file called `name` (a plain file name) is to be written.
    std::string StagedPath(const std::string& name) const { return m_staging + "files/" + name; }

    // Renames each staged file over the folder's file of the same name in any letter case,
    // keeping that file's spelling and permissions (under its own name when there is none),
    // so no second spelling appears beside it. A failure before the plan is complete removes
    // the working folder and changes nothing; Exists when a folder or device is in the way. A
    // failure during the renames leaves the plan for Recover.
    [[nodiscard]] Status Commit(const std::vector<std::string>& names);
    // Removes the working folder with the staged files; nothing was renamed yet.
    void Abandon();

    // Finishes the renames of a plan left in `folder`, or removes a working folder left
    // without one. Ok when there is none.
    [[nodiscard]] static Status Recover(const std::string& folder);

    // For tests, as a kill would: the `count`-th change to the folder from now (make, write,
    // sync, rename, remove; counting from 1) and every later one do nothing and fail. 0
    // turns it off.
    static void InjectStop(int count);

private:
    explicit CStagedRestore(std::string folder);

    std::string m_folder;   // ends in "/"
    std::string m_staging;  // m_folder + kFolderName + "/"
};
