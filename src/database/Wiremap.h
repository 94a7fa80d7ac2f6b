// The Wiremap table: the pin map of a test, found by the test's key.
#pragma once
#include <cstdint>
#include <string_view>

#include "database/Records.h"
#include "database/SchemaTable.h"

class UWiremap : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::Wiremap;
    UWiremap() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle ParentTag() const { return TagOf("PARENT"); }

    // Seeks the test key in the tag the caller selected (the document selects the Wiremap
    // tag at open) and reads elements 1 and 2; element 0 is the caller's.
    bool ReadRecord(CWiremapRecord& record, std::string_view testKey);

    // The elements the document's row writer stores, with their fields.
    static std::span<const ElementField> WriterPlaces();

private:
    static std::uint16_t s_aliasMask;
};
