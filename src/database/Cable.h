// The Cable table: cable types with their test limits, read and written as a CCableRecord
// (whose working elements never reach the table), and compared with a record to find a
// stored twin of a tester's cable type.
#pragma once
#include <cstdint>
#include <string_view>

#include "database/Records.h"
#include "database/SchemaTable.h"

// The cable-type equality rule: two records describe the same cable type when they agree,
// exactly and in letter case, in its type, subtype, standard, pairs and every limit and model.
// Name, the two dates, Info, the adaptors, ModuleCode and the working elements take no part
// (the tester's writer looks for a twin among the rows of the same name).
bool SameCableType(const CCableRecord& a, const CCableRecord& b);

class UCable : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::Cable;
    UCable() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle KeyNoTag() const { return TagOf("KEYNO"); }
    TagHandle NameTag() const { return TagOf("NAME"); }

    // The 40 fields other than KeyNo into their elements (dates as CCYYMMDD); working
    // elements and element 0 are left as they were.
    void GetRecord(CCableRecord& record) const;
    [[nodiscard]] StringId PutRecord(const CCableRecord& record);
    bool ReadRecord(CCableRecord& record, std::string_view key);
    // True when the current row is the record's cable type (SameCableType).
    bool CompareRecord(const CCableRecord& record) const;

private:
    static std::uint16_t s_aliasMask;
};
