// The Customer table; its rows are written by the document's customer writer only.
#pragma once
#include <cstdint>

#include "database/Records.h"
#include "database/SchemaTable.h"

class UCustomer : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::Customer;
    UCustomer() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle KeyNoTag() const { return TagOf("KEYNO"); }
    TagHandle NameTag() const { return TagOf("NAME"); }

    // The elements the document's row writer stores, with their fields.
    static std::span<const ElementField> WriterPlaces();

private:
    static std::uint16_t s_aliasMask;  // alias slots taken by all objects of the class
};
