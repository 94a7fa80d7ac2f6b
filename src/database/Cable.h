// The Cable table: cable types with their test limits, read and written as a CCableRecord
// (whose working elements never reach the table), and compared with a record to find a
// stored twin of a tester's cable type.
#pragma once
#include <cstdint>
#include <string_view>

#include "database/Records.h"
#include "database/SchemaTable.h"

class UCable : public CSchemaTable {
public:
    UCable() : CSchemaTable(TableId::Cable, s_aliasMask) {}

    // The 40 fields other than KeyNo into their elements (dates as CCYYMMDD); working
    // elements and element 0 are left as they were.
    void GetRecord(CCableRecord& record) const;
    void PutRecord(const CCableRecord& record);
    bool ReadRecord(CCableRecord& record, std::string_view key);
    // True when the current row equals the record in every limit and model element (exact,
    // case-sensitive). Name, the dates, Info, the adaptors and ModuleCode take no part.
    bool CompareRecord(const CCableRecord& record) const;

private:
    static std::uint16_t s_aliasMask;
};
