// The Results table: a measurement's table of up to eleven named columns.
#pragma once
#include <cstdint>

#include "database/Records.h"
#include "database/SchemaTable.h"

class UResults : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::Results;
    UResults() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle ParentTag() const { return TagOf("PARENT"); }

    // Elements 1 to 25 of the current row (columns 6 to 10 data first); element 0 is the
    // caller's.
    void GetRecord(CResultRecord& record) const;

    // The elements the document's row writer stores, with their fields.
    static std::span<const ElementField> WriterPlaces();

private:
    static std::uint16_t s_aliasMask;
};
