#include "core/DocRowWriter.h"

#include <utility>

#include "core/DocMessages.h"
#include "core/DocTables.h"
#include "core/DocTags.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/StorableText.h"
#include "database/StringHelpers.h"
#include "platform/TextFormat.h"
#include "platform/TextTrim.h"
#include "seams/IUserInterface.h"

using doc_tags::kSource;

bool CDocRowWriter::RefuseUnstorable(const CSchemaTable& table, std::span<const std::string> record, StringId failureId)
{
    // Checked before anything is written: a row the table layer refused a field of halfway
    // would be left half-written.
    const std::vector<std::string> refused = UnstorableCharactersOf(record, table.GetCodePage());
    if (refused.empty()) return false;
    theGlobals.m_ErrorList.Push(ids::kTextNotStorable, UnstorableTextMessage(refused) + " - " + kSource);
    ReportWriteFailure(table, failureId, __LINE__);
    return true;
}

bool CDocRowWriter::DiscardAppended(CSchemaTable& table)
{
    // The append already wrote a row holding only its key: take it out again. A deleted row
    // keeps its keys in the index tags until the table is packed, so a blank Customer name
    // would still refuse every later customer (each append starts blank): the row is given a
    // name of its own first.
    if (&table == &m_tables.Get<UCustomer>()) {
        std::string key;
        table.GetString(key, table.Field(std::size_t{0}));
        // Rows a cut write left may hold no key yet: their record numbers tell them apart.
        if (Trim(key).empty()) key = "#" + std::to_string(table.RowNumber());
        (void)table.SetString(table.Field("Name"), "#deleted " + key);
        (void)table.Unlock();
    }
    std::string unused;
    return table.DeleteRecord(unused);
}

void CDocRowWriter::StampDates(CSchemaTable& table, bool isNew)
{
    std::string today;
    TodayDate(today);
    (void)table.SetDate(table.Field("DateMod"), today);
    if (isNew) (void)table.SetDate(table.Field("Created"), today);
}

bool CDocRowWriter::KeysLeftFor(const KeysNeeded& needed)
{
    if (KeysUsedUp()) return false;
    const std::pair<CSchemaTable*, int> wanted[] = {{&m_tables.Get<UTests>(), needed.tests},
                                                    {&m_tables.Get<USubTests>(), needed.subTests},
                                                    {&m_tables.Get<UCable>(), needed.cables}};
    for (const auto& [table, count] : wanted) {
        if (count <= 0 || table->KeysLeft() >= count) continue;
        TellKeysUsedUp(*table);
        return false;
    }
    return true;
}

bool CDocRowWriter::Unlock(CTable& table, int line)
{
    const StringId rc = table.Unlock();
    if (rc == 0) return true;
    theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, line);
    return false;
}

void CDocRowWriter::ReportWriteFailure(const CSchemaTable& table, StringId messageId, int line)
{
    theGlobals.m_ErrorList.Add(messageId, "%s %d", kSource, line);
    theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kWriteFailed) + " " + table.Name() + ".dbf");
}

void CDocRowWriter::TellKeysUsedUp(const CSchemaTable& table)
{
    m_strKeysUsedUp = table.Name();
    ShowStop(FormatInserts(theGlobals.String(ids::kKeysUsedUp), {m_strKeysUsedUp}));
}
