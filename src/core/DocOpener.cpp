#include "core/DocOpener.h"

#include "core/DocMessages.h"
#include "core/DocTables.h"
#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "platform/xbase/Codes.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using doc_tags::kSource;

CDocOpener::CDocOpener(CTessaraDoc& doc, CDocTables& tables)
    : m_doc(doc), m_tables(tables), m_Master(tables.Get<UMaster>()), m_Tests(tables.Get<UTests>())
{
}

bool CDocOpener::Open(CDocCommand& command)
{
    bool allOpen = true;
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open)) {
        if (table->IsOpen()) continue;  // a failed earlier open may have left some open
        StringId rc = static_cast<StringId>(table->Open());
        if (rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
            allOpen = false;
        }
    }
    // A folder that is refused is left as it was: nothing the opens planned is written.
    CDocDurability& durable = m_doc.Durability();
    const PointAtOpen point = allOpen ? durable.ReadDurablePoint() : PointAtOpen{};
    if (!allOpen || !TellOpenDamage(point.Proved())) {
        AbandonTables();
        return false;
    }
    // The index files first: mending what a cut write left changes rows through them.
    if (!BuildStaleIndexes()) {
        AbandonTables();
        return false;
    }
    // Rows left for the next open to take out or to tell again: no point of this open's may
    // cover them; a command of the user's may.
    const bool repaired = RepairCutWrites(point);
    const bool settled = !TellRowFindings(point) && repaired;
    if (!settled) command.KeepThePoint();
    PassOverKeysOfLostOwners();
    durable.SettleAfterOpen(point, settled);

    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open)) table->SelectTag(table->WorkingTag());

    StringId first = m_Master.First();
    if (first == 0) {
        m_tables.SyncChildTables();
    } else if (first != ids::IDS_R4EOF) {
        theGlobals.m_ErrorList.Add(first, "%s %d", kSource, __LINE__);
        AbandonTables();
        return false;
    }
    return true;
}

void CDocOpener::AbandonTables()
{
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open)) table->Abandon();
}

bool CDocOpener::TellOpenDamage(const std::vector<std::optional<std::uint32_t>>& durable)
{
    std::string damaged, rebuilt;
    const std::vector<CSchemaTable*> tables = m_tables.InOrder(TableOrder::Open);
    // Read in part below its durable point (or without one). A table cut short past the point
    // only is a write cut off, mended with the others.
    auto damagedBelowPoint = [&](std::size_t i) {
        return !tables[i]->OpenDamage().empty() && !(durable[i] && tables[i]->RecordCount() >= *durable[i]);
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        CSchemaTable* table = tables[i];
        for (const std::string& file : table->RebuiltIndexes()) rebuilt += "\n" + file;
        // The damage is told with the file's path already.
        if (damagedBelowPoint(i)) damaged += "\n" + table->OpenDamage();
    }
    const std::string notes = m_bDamageTold ? std::string() : UnreadableNotesText(FindUnreadableNotesAtOpen());
    // A table read in part stays so until it is written; its reopens (File Save) do not tell again.
    if (damaged.empty() && rebuilt.empty() && notes.empty()) return true;
    if (rebuilt.empty() && m_bDamageTold) return true;
    m_bDamageTold = true;
    std::string text;
    if (!damaged.empty()) text = theGlobals.String(ids::kOpenedWithDamage) + "\n" + damaged;
    if (!rebuilt.empty()) text += (text.empty() ? "" : "\n\n") + theGlobals.String(ids::kIndexesRebuiltAtOpen) + "\n" + rebuilt;
    if (!notes.empty()) text += (text.empty() ? "" : "\n\n") + notes;
    if (damaged.empty()) {
        // Once, before anything is written: the user sees what was found while the folder is as it was.
        theGlobals.m_ErrorList.Report(mb::kIconExclamation, text);
        return true;
    }
    // Nothing is written until the user has agreed to the repair the message names.
    text += "\n\n" + theGlobals.String(ids::kRepairDamagedTables);
    theGlobals.m_ErrorList.WriteLog(text);
    theGlobals.m_ErrorList.DeleteAll();
    IUserInterface* ui = theGlobals.m_pUserInterface;
    const bool repair = ui && ui->MessageBox(text, "", mb::kYesNo | mb::kIconExclamation) == mb::kIdYes;
    if (!repair) {
        m_bDamageTold = false;
        return false;
    }
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (damagedBelowPoint(i) && !MendCutTable(*tables[i])) return false;
    return true;
}

std::vector<UnreadableNote> CDocOpener::FindUnreadableNotesAtOpen()
{
    // Every job's note is read (the job tree reads every job anyway); the tests' only where
    // their table is read whole at this open or their memo file shows damage by itself, so
    // that opening a sound archive of many tests stays a matter of headers.
    std::vector<UnreadableNote> notes = FindUnreadableNotes(m_Master);
    if (m_Tests.IsOpen() && (m_Tests.IndexesNeedBuilding() || m_Tests.MemoFileLooksDamaged()))
        for (UnreadableNote& note : FindUnreadableNotes(m_Tests)) notes.push_back(std::move(note));
    return notes;
}

bool CDocOpener::BuildStaleIndexes()
{
    std::vector<CSchemaTable*> stale;
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open))
        if (table->IndexesNeedBuilding()) stale.push_back(table);
    if (stale.empty()) return true;
    std::unique_ptr<IProgress> progress = MakeHostProgress(m_doc.GetHost(), ids::kRebuildingIndexes, kSource, __LINE__);
    bool allBuilt = true;
    for (CSchemaTable* table : stale) {
        if (progress) progress->SetMessage(table->Name());
        const StringId rc = table->BuildIndexes([&progress](std::uint32_t done, std::uint32_t total) {
            if (!progress) return;
            progress->SetRange(0, total);
            progress->SetPos(done);
            (void)progress->CheckCancel();  // lets the window draw; the build runs to its end
        });
        if (rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
            allBuilt = false;
        }
    }
    return allBuilt;
}
