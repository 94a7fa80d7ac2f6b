// The whole-table rewrites: pack (drop deleted rows) and memo compress (copy the live memos into
// a new memo file). Each writes complete new files beside the old ones and renames them over.
#pragma once
#include <string>

#include "platform/Result.h"

namespace xbase {

class CSharedTable;

// Removes deleted rows, reopens the table, rebuilds its tags and writes their NTX files.
[[nodiscard]] Status PackTable(CSharedTable& table);
// Rewrites the memo file with only the memos the rows point to, and the table with their new
// block numbers; the memo file is renamed first, then the table, by a rename plan kept beside
// the table (RenamePlan.h) with the old files under second names. A rename that fails puts the
// old files back. Reopens both.
[[nodiscard]] Status CompressMemos(CSharedTable& table);
// Finishes or undoes a memo compress that a cut left between its renames, before the table at
// `dbfPath` is read; nothing when it left no plan. A failure names the files it keeps as they are.
[[nodiscard]] Status FinishMemoCompress(const std::string& dbfPath);

}  // namespace xbase
