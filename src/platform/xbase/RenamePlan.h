// Renames of several files that must all land: a memo compress replaces a memo file and then
// its table, and a kill between the two would leave the table pointing into the wrong memos.
// The plan names each new file and the file it replaces, in the order of the renames; it is
// complete on disk before the first rename, and the next open of the table finishes it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"

namespace xbase {

// Where the plan for the table at `dbfPath` is kept.
std::string RenamePlanPath(const std::string& dbfPath);
// Writes the plan: (new file, file it replaces) pairs, all in one folder, in rename order.
[[nodiscard]] Status WriteRenamePlan(const std::string& plan,
                                     const std::vector<std::pair<std::string, std::string>>& renames);
// Finishes the renames of a plan left beside the table at `dbfPath` and removes the plan;
// nothing when there is none. A new file no longer there was renamed already.
[[nodiscard]] Status FinishRenamePlan(const std::string& dbfPath);

}  // namespace xbase
