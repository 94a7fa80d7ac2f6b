// Makes the table-class object of one of the ten tables, for code that walks them all (new
// database creation, reindexing a folder, the korvdb tool).
#pragma once
#include <memory>
#include <string>

#include "database/SchemaTable.h"

std::unique_ptr<CSchemaTable> MakeTableObject(TableId id);

// Makes the ten tables empty in `folder` (ending in "/"), replacing any of the same names, with
// their index files, and closes them again. 0, or the first failure's message id (every failure
// is on the error list). `driver` is the tables' code-page byte (0x03 cp1252, 0x13 cp932).
StringId CreateEmptyTables(const std::string& folder, std::uint8_t driver = CTable::kDriverCp1252);
