// The whole-table rewrites: pack (drop deleted rows) and memo compress (copy the live memos into
// a new memo file). Each writes complete new files beside the old ones and renames them over.
#pragma once
#include "platform/Result.h"

namespace xbase {

class CSharedTable;

// Removes deleted rows, reopens the table, rebuilds its tags and writes their NTX files.
[[nodiscard]] Status PackTable(CSharedTable& table);
// Rewrites the memo file with only the memos the rows point to, and the table with their new
// block numbers; the memo file is renamed first, then the table. Reopens both.
[[nodiscard]] Status CompressMemos(CSharedTable& table);

}  // namespace xbase
