// The Graph table: created, opened, rebuilt, packed and closed with the others; no operation reads or writes its rows.
#pragma once
#include <cstdint>

#include "database/SchemaTable.h"

class UGraph : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::Graph;
    UGraph() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle ParentTag() const { return TagOf("PARENT"); }

private:
    static std::uint16_t s_aliasMask;  // alias slots taken by all objects of the class
};
