// The layout of the ten tables of a database folder: each table's name, fields in file order
// and index files in index-list order. Creating, opening and rebuilding a table, the korvdb
// tool and the table classes all read these lists, so the folder format is written down once.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/xbase/Types.h"

using xbase::FieldType;  // Character, Date (CCYYMMDD) and Memo

struct FieldDef {
    const char* name;   // as the engine stores it (upper-cased in the file header)
    FieldType type;
    std::size_t width;  // stored bytes; 8 for dates, 10 for memo block references
};

// One index file holding one ascending tag without a filter, named like the file's base name.
struct IndexDef {
    const char* file;        // "Tests1.NTX"
    const char* tag;         // "Tests1"
    const char* expression;  // "PARENT"
    bool unique;
};

// The ten tables in the order the document opens them.
enum class TableId { Master, Tests, SubTests, Wiremap, Results, Graph, Customer, Cable, CblLimit, CbleGrph };
inline constexpr std::size_t kTableCount = 10;

struct TableSchema {
    TableId id;
    const char* name;  // given to the engine ("Tests"); also the error-list source tag
    std::span<const FieldDef> fields;
    std::span<const IndexDef> indexes;  // the first is the tag of repositioning and key allocation
    bool keyed;        // appends allocate the next KeyNo; otherwise a blank row is appended

    // Field number of a name (exact spelling), or -1.
    int FieldIndex(std::string_view fieldName) const;
};

const TableSchema& SchemaOf(TableId id);
std::span<const TableSchema> AllSchemas();
// The schema whose table name matches without regard to case, or null.
const TableSchema* FindSchema(std::string_view tableName);
