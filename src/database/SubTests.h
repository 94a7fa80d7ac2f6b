// The SubTests table: one row per measurement of a test. Its KEYNO tag accepts repeated keys.
#pragma once
#include <cstdint>

#include "database/Records.h"
#include "database/SchemaTable.h"

class USubTests : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::SubTests;
    USubTests() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle KeyNoTag() const { return TagOf("KEYNO"); }
    TagHandle ParentTag() const { return TagOf("PARENT"); }

    // Elements 1 to 4 of the current row; element 0 is the caller's.
    void GetRecord(CSubTestRecord& record) const;

    // The elements the document's row writer stores, with their fields.
    static std::span<const ElementField> WriterPlaces();

private:
    static std::uint16_t s_aliasMask;
};
