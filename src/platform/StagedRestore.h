// Puts a set of new files into a folder all together or not at all, and can take them back. The
// files are written into a working folder inside it; once all are complete, the files they
// replace are linked into it too, a plan naming the place of each is written, and only then are
// the new files renamed over the folder's. The working folder stays, with the old files, until
// the owner has seen the new files work (Keep) or not (Undo).
// A process killed between two renames leaves the plan, and Recover finishes the renames (or
// puts the old files back, where the files in place do not prove the renames can be finished);
// one killed before the plan was complete leaves a working folder without it, and Recover
// removes that, changing nothing; one killed while undoing leaves the plan renamed to "undo",
// and Recover finishes putting the old files back. Recover tells which it did, once. The
// durability rules it keeps are those of platform/Durability.h.
//
// Layout inside the folder:
//   .korv-restore/           the working folder (mode 0700)
//   .korv-restore/files/     the new files, under the names they came with
//   .korv-restore/old/       links to the files they replace, under the folder's spelling
//   .korv-restore/plan       the rename plan (RenamePlan.h): each staged file, its target and
//                            the seals of both; written beside, synced, renamed: complete or
//                            absent
//   .korv-restore/undo       the plan, once an undo has begun
//   .korv-restore/settled    the plan, once the outcome is in place: only tidying is left
//   .korv-restore.gone/      a working folder being removed, renamed first
#pragma once
#include <string>
#include <vector>

#include "platform/RenamePlan.h"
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
    // failure during the renames leaves the plan for Recover. Success leaves the working
    // folder for Keep or Undo.
    [[nodiscard]] Status Commit(const std::vector<std::string>& names);
    // Removes the working folder with the staged files; nothing was renamed yet.
    void Abandon();

    // After a Commit in `folder`: the new files stay, the old ones go.
    [[nodiscard]] static Status Keep(const std::string& folder);
    // After a Commit in `folder`: the old files are put back and the files that were new to
    // the folder removed.
    [[nodiscard]] static Status Undo(const std::string& folder);

    enum class Outcome { Nothing, Finished, Undone };
    // Finishes the renames of a plan left in `folder` (Finished), an undo that was begun, or
    // removes a working folder left without a plan (both Undone). Nothing when there is none.
    [[nodiscard]] static Result<Outcome> Recover(const std::string& folder);

private:
    explicit CStagedRestore(std::string folder);
    // Where the plan's names live: the staged files, the folder, the kept old files.
    RenamePlaces Places() const;
    // Puts the old files of an undo's plan back and tidies; safe to run again after a stop.
    [[nodiscard]] Status PutBack(const std::vector<PlannedRename>& plan) const;

    std::string m_folder;   // ends in "/"
    std::string m_staging;  // m_folder + kFolderName + "/"
};
