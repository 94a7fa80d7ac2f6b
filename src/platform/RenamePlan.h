// The one plan of renames that must land together (Durability.h, rule 5): a memo compress
// renames a new memo file and then its new table, a restore renames every file of the archive.
// The plan names each new file, the file it replaces, where the replaced file is kept for an
// undo, and the seal (size and checksum) of both, so that after a cut the files in place prove
// how far the renames went: a new file that is no longer where it was written counts as renamed
// only when the file at its target is that file.
//
// Format (text, one line each, tab-separated; names are plain file names):
//   korv-rename-plan 1
//   <new file> <target> <kept name or "-"> <new size>:<new checksum> <old size>:<old checksum>
// The old seal is "-" for a target new to the folder. Checksums are 64-bit FNV-1a, in hex.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Result.h"

// A file's size and a checksum of all its bytes.
struct FileSeal {
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    bool operator==(const FileSeal&) const = default;
};
// The seal of the file at `path`; NotFound when there is none.
[[nodiscard]] Result<FileSeal> SealOf(const std::string& path);

struct PlannedRename {
    std::string staged;  // the new file's name in the staged folder
    std::string target;  // the name it takes in the target folder
    std::string kept;    // the replaced file's second name in the kept folder; "" when none
    FileSeal newSeal;
    bool replaces = false;  // the target folder held a file of that name
    FileSeal oldSeal;       // when it replaces one
};

// The folders a plan's names live in, each ending in "/".
struct RenamePlaces {
    std::string staged, target, kept;
};

enum class PlanOutcome { Finished, Undone };

// Writes the plan complete and synced at `path` (beside, then renamed in place).
[[nodiscard]] Status WriteRenamePlan(const std::string& path, const std::vector<PlannedRename>& plan);
// The plan at `path`; NotFound when there is none, BadFormat when it is not whole.
[[nodiscard]] Result<std::vector<PlannedRename>> ReadRenamePlan(const std::string& path);
// Renames each new file still in the staged folder over its target, in order, then syncs the
// target folder.
[[nodiscard]] Status CarryOutRenamePlan(const RenamePlaces& places, const std::vector<PlannedRename>& plan);
// How an undo takes a target that holds neither the file it replaced nor the new one: ProvedOnly
// refuses it (after a cut, nothing shows how far the renames went); Anything puts the kept file
// back over it all the same (the renames were all made, and what used the new file changed it).
enum class UndoOver { ProvedOnly, Anything };
// Puts the replaced files back: a target holding the new file (or, with Anything, any other)
// gets its kept file again, or goes when it replaced none. A failure, naming the file, when a
// target is to get its kept file and that is not kept whole, or with ProvedOnly holds neither
// file; nothing is changed then.
[[nodiscard]] Status UndoRenamePlan(const RenamePlaces& places, const std::vector<PlannedRename>& plan,
                                    UndoOver over = UndoOver::ProvedOnly);
// After a cut: finishes the renames when every new file is still staged or proved in place
// (Finished), else undoes them as UndoRenamePlan does (Undone). Neither keeps every file as it
// is and fails, naming the plan and the file that proves nothing.
[[nodiscard]] Result<PlanOutcome> RecoverRenamePlan(const std::string& planPath, const RenamePlaces& places,
                                                    const std::vector<PlannedRename>& plan);
