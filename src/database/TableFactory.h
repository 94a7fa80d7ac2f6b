// Makes the table-class object of one of the ten tables, for code that walks them all (new
// database creation, reindexing a folder, the korvdb tool).
#pragma once
#include <memory>

#include "database/SchemaTable.h"

std::unique_ptr<CSchemaTable> MakeTableObject(TableId id);
