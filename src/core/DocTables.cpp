/*
 * Builds one table object per TableId in the create order and keeps each in an array slot indexed
 * by its id, then hands them out by id or as pointer lists in a requested order. SyncChildTables
 * walks the tables in open order and seeks each one that takes its rows from another table onto
 * that table's current field value. The clear methods empty the recall lists of the tables under
 * Master or under Tests.
 */
#include "core/DocTables.h"

#include "database/TableFactory.h"

CDocTables::CDocTables()
{
    for (TableId id : TablesIn(TableOrder::Create)) m_tables[static_cast<std::size_t>(id)] = MakeTableObject(id);
}

CSchemaTable& CDocTables::Table(TableId id) { return *m_tables[static_cast<std::size_t>(id)]; }

std::vector<CSchemaTable*> CDocTables::InOrder(TableOrder order)
{
    std::vector<CSchemaTable*> tables;
    for (TableId id : TablesIn(order)) tables.push_back(&Table(id));
    return tables;
}

void CDocTables::SyncChildTables()
{
    // Seeks that find nothing leave their table at end of file; nothing here decides on them.
    for (TableId id : TablesIn(TableOrder::Open)) {
        const std::optional<KeySource> source = RowsOf(id);
        // Tables with no key source are skipped and keep their position.
        if (!source) continue;
        CSchemaTable& from = Table(source->table);
        std::string key;
        from.GetString(key, from.Field(source->field));
        (void)Table(id).Seek(key);
    }
}

void CDocTables::ClearRecallLists()
{
    for (TableId id : TablesUnder(TableId::Master)) Table(id).ClearRecallList();
}

void CDocTables::ClearTestRecallLists()
{
    for (TableId id : TablesUnder(TableId::Tests)) Table(id).ClearRecallList();
}
