// The Master table: the job tree. Besides the shared table-class members it refuses to delete
// the jobs the database keeps (root, wastebasket, reserved and untyped jobs) and jobs with
// children, and reads a job by key.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "database/Records.h"
#include "database/SchemaTable.h"

class UMaster : public CSchemaTable {
public:
    static constexpr TableId kId = TableId::Master;
    UMaster() : CSchemaTable(kId, s_aliasMask) {}

    TagHandle KeyNoTag() const { return TagOf("KEYNO"); }
    TagHandle NameTag() const { return TagOf("NAME"); }
    TagHandle ParentTag() const { return TagOf("PARENT"); }

    StringId AppendNode() { return AppendRecord(); }
    // Deletes the current job unless a rule refuses it; `message` then holds string 354, a
    // line break and the reason. The table stays on the same job with the same selected tag.
    bool DeleteNode(std::string& message);
    // Elements 1 to 7 of the job with that key; element 0 is the caller's.
    bool ReadNode(CMasterRecord& record, std::string_view key);

    // The elements the document's row writer stores, with their fields.
    static std::span<const ElementField> WriterPlaces();

private:
    static std::uint16_t s_aliasMask;
};
