// Makes the table-class object of one of the ten tables, for code that walks them all (new
// database creation, reindexing a folder, the korvdb tool).
#pragma once
#include <memory>
#include <string>

#include "database/SchemaTable.h"

std::unique_ptr<CSchemaTable> MakeTableObject(TableId id);

// Makes the ten tables empty in `folder` (ending in "/"), replacing any of the same names, with
// their index files, and closes them again. 0, or the first failure's message id (every failure
// is on the error list).
StringId CreateEmptyTables(const std::string& folder);
