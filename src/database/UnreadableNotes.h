// Notes that cannot be read: the rows of a table whose memo no reader can follow, and the text
// that tells the user of them (table, row, the row's name, why).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database/SchemaTable.h"
#include "platform/xbase/Types.h"

struct UnreadableNote {
    std::string table;     // the table file, "Tests.dbf"
    std::uint32_t row;     // its record number, from 1
    std::string name;      // the row's job name, or its test's From and To
    std::string memoFile;  // "Tests.dbt"
    xbase::MemoDamage damage;
};

// The live rows of `table` whose memo cannot be read, in record order. Reads every row and
// every memo a row names; leaves the table at end of file.
std::vector<UnreadableNote> FindUnreadableNotes(CSchemaTable& table);

// One line per note (the first kListedNotes, then how many more), under a heading that gives
// the count and what the program does with them; "" for none.
inline constexpr std::size_t kListedNotes = 20;
std::string UnreadableNotesText(const std::vector<UnreadableNote>& notes);
