#include "core/DocDurability.h"

#include <utility>

#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "platform/Durability.h"
#include "platform/xbase/Codes.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using doc_tags::kSource;

CDocCommand::CDocCommand(CTessaraDoc& doc) : m_doc(&doc) { ++doc.Durability().m_nCommands; }

CDocCommand::~CDocCommand()
{
    if (!m_doc) return;
    // The outermost command ends: what it wrote goes to the disk before anything else happens.
    // A command that wrote nothing has nothing to sync, and records no new point.
    int& commands = m_doc->Durability().m_nCommands;
    const bool outermost = commands == 1;
    const bool durable = !outermost || !durability::Pending() || ReachDonePoint();
    --commands;
    if (!durable) theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kWriteFailed));
}

bool CDocCommand::Done()
{
    if (!m_doc) return true;
    const bool durable = ReachDonePoint();
    --std::exchange(m_doc, nullptr)->Durability().m_nCommands;
    return durable;
}

bool CDocCommand::ReachDonePoint()
{
    CDocDurability& durable = m_doc->Durability();
    return m_keepPoint ? durable.PutOnDisk() : durable.MakeDurable();
}

bool CDocDurability::MakeDurable()
{
    return PutOnDisk() && RecordDurablePoint();
}

bool CDocDurability::PutOnDisk()
{
    // The held changes are writes of their own (SaveTest): they join this end instead of
    // ending a command, and a sync, of their own.
    ++m_nCommands;
    struct Ended {
        int& commands;
        ~Ended() { --commands; }
    } ended{m_nCommands};
    bool flushFailed = false;  // the flush has pushed its own failure
    const Status st = durability::MakeDurable([this, &flushFailed] {
        if (!m_doc.TablesOpen() || FlushTables()) return Status();
        flushFailed = true;
        return Status::Io("the tables could not be written");
    });
    m_doc.Tests().CommandEnded();
    if (!st.ok()) {
        if (!flushFailed)
            theGlobals.m_ErrorList.AddCodeBaseError(xbase::e4::kWrite, "%s", FailureText(theGlobals, st).c_str());
        return false;
    }
    return true;
}

bool CDocDurability::FlushTables()
{
    // Owners before the rows that name them, stopping at the first table that fails: cut off
    // anywhere, the folder holds no row whose owner is missing. (Such a row would not stay
    // hidden: the owner's key is given again to the next new owner, who would take the row
    // for its own.)
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Flush)) {
        if (!table->IsOpen()) continue;
        if (StringId rc = table->Flush(); rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
            return false;
        }
    }
    return true;
}

bool CDocDurability::MakeDurableBeforePack()
{
    // Each packed table reaches the disk whole as it is renamed into place: the deletions it
    // leaves out, and those of the other tables' rows, must be there first, or a cut after a
    // packed Tests table would keep the rows of tests it no longer holds.
    return !durability::Pending() || MakeDurable();
}

void CDocDurability::Disarm()
{
    // After the closes, which may still commit a row: its change writes the mark first.
    if (!m_strArmedFolder.empty()) durability::DisarmMark(std::exchange(m_strArmedFolder, {}));
}
