#include "core/TessaraDoc.h"

#include <ctime>
#include <map>
#include <thread>
#include <utility>

#include "core/DocTags.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/TableWalk.h"
#include "platform/Durability.h"
#include "platform/FileNames.h"
#include "platform/xbase/Codes.h"
#include "seams/IDocumentViews.h"
#include "seams/IProfileWriter.h"
#include "seams/ITestGridState.h"
#include "seams/IUserInterface.h"
#include "platform/TextFormat.h"
#include "seams/StringIds.h"

using namespace doc_tags;

CTessaraDoc::CTessaraDoc() = default;

CTessaraDoc::~CTessaraDoc()
{
    // The tables are closed before they are destroyed; a document dropped while open still
    // writes its rows and indexes out.
    if (m_bTablesOpen) CloseTables();
}

CSchemaTable& CTessaraDoc::Table(TableId id)
{
    switch (id) {
    case TableId::Master: return m_Master;
    case TableId::Tests: return m_Tests;
    case TableId::SubTests: return m_SubTests;
    case TableId::Wiremap: return m_Wiremap;
    case TableId::Results: return m_Results;
    case TableId::Graph: return m_Graph;
    case TableId::Customer: return m_Customer;
    case TableId::Cable: return m_Cable;
    case TableId::CblLimit: return m_CableLimit;
    case TableId::CbleGrph: return m_CableGraph;
    }
    return m_Master;
}

std::vector<CSchemaTable*> CTessaraDoc::Tables(TableOrder order)
{
    std::vector<CSchemaTable*> tables;
    for (TableId id : TablesIn(order)) tables.push_back(&Table(id));
    return tables;
}

bool CTessaraDoc::OpenTables()
{
    // What the open mends is on the disk before the folder is shown.
    CCommand command(*this);
    bool allOpen = true;
    for (CSchemaTable* table : Tables(TableOrder::Open)) {
        if (table->IsOpen()) continue;  // a failed earlier open may have left some open
        StringId rc = static_cast<StringId>(table->Open());
        if (rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
            allOpen = false;
        }
    }
    // A folder that is refused is left as it was: nothing the opens planned is written.
    const PointAtOpen point = allOpen ? ReadDurablePoint() : PointAtOpen{};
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
    const bool settled = RepairCutWrites(point);
    if (!settled) command.KeepThePoint();
    TellRowFindings();
    // A mark on the disk that proves korv's cut work stays until the next point covers it.
    if (!point.proves) SettleAfterOpen(point, !settled);

    for (CSchemaTable* table : Tables(TableOrder::Open)) table->SelectTag(table->WorkingTag());

    StringId first = m_Master.First();
    if (first == 0) {
        SyncChildTables();
    } else if (first != ids::IDS_R4EOF) {
        theGlobals.m_ErrorList.Add(first, "%s %d", kSource, __LINE__);
        AbandonTables();
        return false;
    }
    m_bTablesOpen = true;
    return true;
}

void CTessaraDoc::AbandonTables()
{
    for (CSchemaTable* table : Tables(TableOrder::Open)) table->Abandon();
}

bool CTessaraDoc::TellOpenDamage(const std::vector<std::optional<std::uint32_t>>& durable)
{
    std::string damaged, rebuilt;
    const std::vector<CSchemaTable*> tables = Tables(TableOrder::Open);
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

std::vector<UnreadableNote> CTessaraDoc::FindUnreadableNotesAtOpen()
{
    // Every job's note is read (the job tree reads every job anyway); the tests' only where
    // their table is read whole at this open or their memo file shows damage by itself, so
    // that opening a sound archive of many tests stays a matter of headers.
    std::vector<UnreadableNote> notes = FindUnreadableNotes(m_Master);
    if (m_Tests.IsOpen() && (m_Tests.IndexesNeedBuilding() || m_Tests.MemoFileLooksDamaged()))
        for (UnreadableNote& note : FindUnreadableNotes(m_Tests)) notes.push_back(std::move(note));
    return notes;
}

bool CTessaraDoc::BuildStaleIndexes()
{
    std::vector<CSchemaTable*> stale;
    for (CSchemaTable* table : Tables(TableOrder::Open))
        if (table->IndexesNeedBuilding()) stale.push_back(table);
    if (stale.empty()) return true;
    std::unique_ptr<IProgress> progress = MakeProgress(ids::kRebuildingIndexes, kSource, __LINE__);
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

bool CTessaraDoc::FlushTables()
{
    // Owners before the rows that name them, stopping at the first table that fails: cut off
    // anywhere, the folder holds no row whose owner is missing. (Such a row would not stay
    // hidden: the owner's key is given again to the next new owner, who would take the row
    // for its own.)
    for (CSchemaTable* table : Tables(TableOrder::Flush)) {
        if (!table->IsOpen()) continue;
        if (StringId rc = table->Flush(); rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
            return false;
        }
    }
    return true;
}

void CTessaraDoc::FinishTestWhenDurable(const CTestRecord& rec, const std::string& key)
{
    durability::Hold(this, m_Tests.FilePath(), [this, row = rec, key]() mutable {
        // Rewriting a row by its key starts an operation of its own; this is still the one that
        // stored it, and whether its keys ran out stays known.
        const std::string keysUsedUp = m_strKeysUsedUp;
        const bool written = !SaveTest(row, key).empty();  // the writer has reported a failure
        m_strKeysUsedUp = keysUsedUp;
        return written;
    });
}

CTessaraDoc::CCommand::CCommand(CTessaraDoc& doc) : m_doc(&doc) { ++doc.m_nCommands; }

CTessaraDoc::CCommand::~CCommand()
{
    if (!m_doc) return;
    // The outermost command ends: what it wrote goes to the disk before anything else happens.
    // A command that wrote nothing has nothing to sync, and records no new point.
    const bool outermost = m_doc->m_nCommands == 1;
    const bool durable = !outermost || !durability::Pending() || ReachDonePoint();
    --m_doc->m_nCommands;
    if (!durable) theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kWriteFailed));
}

bool CTessaraDoc::CCommand::Done()
{
    if (!m_doc) return true;
    const bool durable = ReachDonePoint();
    --std::exchange(m_doc, nullptr)->m_nCommands;
    return durable;
}

bool CTessaraDoc::CCommand::ReachDonePoint()
{
    return m_keepPoint ? m_doc->PutOnDisk() : m_doc->MakeDurable();
}

bool CTessaraDoc::MakeDurable()
{
    return PutOnDisk() && RecordDurablePoint();
}

bool CTessaraDoc::PutOnDisk()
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
        if (!m_bTablesOpen || FlushTables()) return Status();
        flushFailed = true;
        return Status::Io("the tables could not be written");
    });
    if (!st.ok()) {
        if (!flushFailed)
            theGlobals.m_ErrorList.AddCodeBaseError(xbase::e4::kWrite, "%s", FailureText(theGlobals, st).c_str());
        return false;
    }
    return true;
}

bool CTessaraDoc::CloseTables()
{
    durability::DropHeld(this);  // they stay unfinished: their rows were never synced
    bool allClosed = true;
    for (CSchemaTable* table : Tables(TableOrder::Close)) {
        StringId rc = static_cast<StringId>(table->Close());
        if (rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
            allClosed = false;
        }
    }
    // After the closes, which may still commit a row: its change writes the mark first.
    if (!m_strArmedFolder.empty()) durability::DisarmMark(std::exchange(m_strArmedFolder, {}));
    std::this_thread::yield();
    if (allClosed) m_bTablesOpen = false;
    return allClosed;
}

bool CTessaraDoc::ReopenTables()
{
    CloseTables();
    return OpenTables();
}

void CTessaraDoc::SyncChildTables()
{
    // Seeks that find nothing leave their table at end of file; nothing here decides on them.
    std::string jobKey, customerKey, testKey, subTestKey, cableKey;
    m_Master.GetString(jobKey, m_Master.Field("KeyNo"));
    m_Master.GetString(customerKey, m_Master.Field("Customer"));
    (void)m_Customer.Seek(customerKey);
    (void)m_Tests.Seek(jobKey);
    m_Tests.GetString(testKey, m_Tests.Field("KeyNo"));
    (void)m_Graph.Seek(testKey);
    (void)m_SubTests.Seek(testKey);
    m_SubTests.GetString(subTestKey, m_SubTests.Field("KeyNo"));
    (void)m_Wiremap.Seek(testKey);
    (void)m_Results.Seek(subTestKey);
    m_Tests.GetString(cableKey, m_Tests.Field("CableKey"));
    (void)m_Cable.Seek(cableKey);
    (void)m_CableLimit.Seek(cableKey);
    (void)m_CableGraph.Seek(cableKey);
}

std::string CTessaraDoc::GetJobType(const std::string& key)
{
    m_Master.PushPosition();
    CMasterRecord job{};
    std::string type;
    if (m_Master.ReadNode(job, key)) type = job[rec::MasType];
    m_Master.PopPosition(true);
    return type.empty() ? " " : type;
}

bool CTessaraDoc::OnNewDocument()
{
    const bool opened = OpenTables();
    if (opened) {
        m_strTitleBase = theGlobals.m_DatabaseFolder;
        SetTitle(m_strTitleBase);
    }
    SetModifiedFlag(false);
    return opened;
}

void CTessaraDoc::OnCloseDocument()
{
    if (!CloseTables()) theGlobals.m_ErrorList.Report(mb::kIconExclamation, theGlobals.String(ids::kCloseFailed));
}

bool CTessaraDoc::SaveModified()
{
    SetModifiedFlag(false);
    return true;
}

void CTessaraDoc::SetTitle(const std::string& title)
{
    m_strTitle = title;
    if (m_titleListener) m_titleListener(m_strTitle);
}

void CTessaraDoc::UpdateTitle(bool sorted, const std::string& text)
{
    std::string title = m_strTitleBase;
    if (sorted) {
        title += theGlobals.String(ids::kSortedTitle);
        if (!text.empty()) title += " : " + text;
    }
    SetTitle(title);
}

bool CTessaraDoc::GetCurrentJobKey(std::string& key) const
{
    key.clear();
    return m_pJobTree && m_pJobTree->GetCurrentJobKey(key);
}

bool CTessaraDoc::GetCurrentTestKey(std::string& key) const
{
    key.clear();
    return m_pTestGrid && m_pTestGrid->GetCurrentTestKey(key);
}

int CTessaraDoc::RefreshGrid()
{
    const std::optional<int> rows = m_pViews ? m_pViews->TestsChanged() : std::nullopt;
    if (!rows) return 1;
    m_nTestCount = *rows;
    return m_nTestCount;
}

int CTessaraDoc::RebuildTree()
{
    return m_pJobTree ? m_pJobTree->Rebuild() : 1;
}

int CTessaraDoc::RefreshViews()
{
    RebuildTree();
    return RefreshGrid();
}

void CTessaraDoc::UpdateCurrentNodePicture(bool hasTests)
{
    if (m_pJobTree) m_pJobTree->UpdateCurrentJobPicture(hasTests);
}

void CTessaraDoc::OnFontChanged()
{
    if (m_pViews) m_pViews->FontChanged();
}

void CTessaraDoc::OnLanguageChanged()
{
    if (m_pViews) m_pViews->LanguageChanged();
}

bool CTessaraDoc::JobHasTests(const std::string& jobKey)
{
    return m_Tests.HasRowByKey(m_Tests.ParentTag(), jobKey);
}

bool CTessaraDoc::StampLastModified()
{
    SetModifiedFlag(true);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &local);
    return m_pProfile && m_pProfile->WriteProfileString(theGlobals.m_DatabaseFolder, "Last Modified", stamp);
}

void CTessaraDoc::ClearRecallLists()
{
    // The jobs' tables: Master and the tables its rows own.
    for (TableId id : TablesUnder(TableId::Master)) Table(id).ClearRecallList();
}

void CTessaraDoc::ClearTestRecallLists()
{
    for (TableId id : TablesUnder(TableId::Tests)) Table(id).ClearRecallList();
}

bool CTessaraDoc::Unlock(CTable& table, int line)
{
    const StringId rc = table.Unlock();
    if (rc == 0) return true;
    theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, line);
    return false;
}

void CTessaraDoc::ReportWriteFailure(StringId messageId, int line)
{
    theGlobals.m_ErrorList.Add(messageId, "%s %d", kSource, line);
    theGlobals.m_ErrorList.Report(mb::kIconStop,
                                  theGlobals.String(ids::kWriteFailed) + " " + theGlobals.String(messageId));
}

void CTessaraDoc::TellKeysUsedUp(const CSchemaTable& table)
{
    m_strKeysUsedUp = table.Name();
    ShowStop(FormatInserts(theGlobals.String(ids::kKeysUsedUp), {m_strKeysUsedUp}));
}

void CTessaraDoc::ShowStop(const std::string& text)
{
    if (IUserInterface* ui = theGlobals.m_pUserInterface) ui->MessageBox(text, "", mb::kOk | mb::kIconStop);
}
