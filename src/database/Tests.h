// The Tests table: one row per test, read and written as a CTestRecord.
#pragma once
#include <cstdint>
#include <string_view>

#include "database/Records.h"
#include "database/SchemaTable.h"

class UTests : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::Tests;
    UTests() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle KeyNoTag() const { return TagOf("KEYNO"); }
    TagHandle ParentTag() const { return TagOf("PARENT"); }
    // UPPER(FROM) + UPPER(TO): the cable run, From padded to its width.
    TagHandle FromToTag() const { return TagOf("UPPER(FROM) + UPPER(TO)"); }

    // All 29 elements of the current row: TestDate both as CCYYMMDD and as "DD-MMM-CCYY",
    // Created and DateMod as "DD-MMM-CCYY", the whole Notes memo.
    void GetRecord(CTestRecord& record) const;
    // Elements 1 to 28 into the current row, in element order: TestDate is written from
    // element 8 and then from element 9, so element 9 decides. The KeyNo is the append's.
    [[nodiscard]] StringId PutRecord(const CTestRecord& record);
    bool ReadRecord(CTestRecord& record, std::string_view key);

private:
    static std::uint16_t s_aliasMask;
};
