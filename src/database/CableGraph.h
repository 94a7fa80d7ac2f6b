// The CbleGrph table: created, opened, rebuilt, packed and closed with the others; no operation reads or writes its rows.
#pragma once
#include <cstdint>

#include "database/SchemaTable.h"

class UCableGraph : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::CbleGrph;
    UCableGraph() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle ParentTag() const { return TagOf("PARENT"); }

private:
    static std::uint16_t s_aliasMask;  // alias slots taken by all objects of the class
};
