// The ten tables of a database folder as one set: each table's files, the table whose rows own
// its rows, the tag the document works in, and the orders in which the set is created, opened,
// flushed, synced and closed. Whatever walks the set asks here, so that a table added or an
// owner changed is written down once; the layout of each table is TableSchema.h. Why each order
// is what it is: docs/table-set.md.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/TableSchema.h"

enum class TableOrder {
    Create,  // a new database's tables are made (File New)
    Open,    // opened, packed, shown in the durable point; every owner before the rows it owns
    Flush,   // written from memory: every owner before the rows it owns
    Sync,    // put on the disk: the rows before the table that owns them
    Close,   // closed: the jobs last
};

std::span<const TableId> TablesIn(TableOrder order);

// The table whose rows own `table`'s rows through its Parent field; none for a table whose
// rows stand alone (jobs, customers, cables).
std::optional<TableId> OwnerOf(TableId table);
// Where the rows of `table` that go with the current row of another table are found: that
// table, and its field that holds their key (the owner's KeyNo, the customer a job names, the
// cable a test names). None for the jobs. Each source comes before its table in the open order.
struct KeySource {
    TableId table;
    const char* field;
};
std::optional<KeySource> RowsOf(TableId table);
// `top` and every table whose rows its rows own, directly or through others, in the open order.
std::vector<TableId> TablesUnder(TableId top);

// The table's name as the compression's progress window shows it ("CableLimit" for CblLimit).
const char* ShownName(TableId table);
// The number, in the table's index list, of the tag the document selects once it has opened
// the table: the order its callers expect between calls.
std::size_t WorkingIndex(TableId table);

// The files of one table, named as the folder format spells them; a folder copied from Windows
// may spell them in another letter case.
struct TableFiles {
    std::string table;                 // "Tests.dbf"
    std::string memo;                  // "Tests.dbt"; "" for a table without a memo field
    std::vector<std::string> indexes;  // in index-list order

    // The files a folder or an archive must hold: the table and its memo file. Indexes may be
    // missing: the open builds them.
    std::vector<std::string> Required() const
    {
        if (memo.empty()) return {table};
        return {table, memo};
    }
};
TableFiles FilesOf(TableId table);
// Every file of the set in the order a sync pass takes them, as places whose files have no
// order among themselves: the tables in the sync order, and of each its memo file first (the
// table's rows name their memos), then the table with its index files.
std::vector<std::vector<std::string>> FilesInSyncOrder();
