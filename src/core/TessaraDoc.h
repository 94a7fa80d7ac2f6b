// The document of the job window: one open database folder. It owns the folder's ten tables
// (opened and closed together), writes every row the program stores through its row writers,
// carries out the job and test operations, and tells its views what changed. It reads the job
// tree's and the grid's state through their seams and keeps no view of its own. Every change
// goes to the tables at once; nothing is serialised.
//
// Results keep the system's conventions: BOOL-like answers as bool, keys as 7-character
// texts ("" when nothing was written), counts as int. Failures are pushed onto
// theGlobals.m_ErrorList with the source tag "TessaraDoc"; the writers report their own.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/Cable.h"
#include "database/CableGraph.h"
#include "database/CableLimit.h"
#include "database/Customer.h"
#include "database/Graph.h"
#include "database/Master.h"
#include "database/Records.h"
#include "database/Results.h"
#include "database/SubTests.h"
#include "database/TableSet.h"
#include "database/Tests.h"
#include "database/UnreadableNotes.h"
#include "database/WholeTest.h"
#include "database/Wiremap.h"
#include "platform/DurablePoint.h"
#include "seams/IJobTreeState.h"
#include "seams/IProgress.h"

class IDocumentDialogs;
class IDocumentHost;
class IDocumentViews;
class IProgress;
class ITestGridState;
class IProfileWriter;

class CTessaraDoc {
public:
    CTessaraDoc();
    ~CTessaraDoc();
    CTessaraDoc(const CTessaraDoc&) = delete;
    CTessaraDoc& operator=(const CTessaraDoc&) = delete;

    // The seams the application hands in; none is owned. Without a profile the stamp fails,
    // without dialogs the dialog commands do nothing, without a host the long commands show no
    // progress window nor wait cursor and File Close does nothing.
    void SetProfileWriter(IProfileWriter* profile) { m_pProfile = profile; }
    void SetDialogs(IDocumentDialogs* dialogs) { m_pDialogs = dialogs; }
    void SetHost(IDocumentHost* host) { m_pHost = host; }
    IDocumentDialogs* GetDialogs() const { return m_pDialogs; }
    IDocumentHost* GetHost() const { return m_pHost; }
    // The job window's side, none owned: the views told of each change, and the tree's and
    // the grid's state the commands read (null while no job window shows the document).
    void SetViews(IDocumentViews* views) { m_pViews = views; }
    IDocumentViews* GetViews() const { return m_pViews; }
    void SetJobTree(IJobTreeState* tree) { m_pJobTree = tree; }
    void SetTestGrid(ITestGridState* grid) { m_pTestGrid = grid; }
    IJobTreeState* JobTree() const { return m_pJobTree; }
    const ITestGridState* TestGrid() const { return m_pTestGrid; }

    // --- tables (usable while TablesOpen()) ----------------------------------------------------
    UMaster& GetMasterTable() { return m_Master; }
    UTests& GetTestsTable() { return m_Tests; }
    USubTests& GetSubTestsTable() { return m_SubTests; }
    UWiremap& GetWiremapTable() { return m_Wiremap; }
    UResults& GetResultsTable() { return m_Results; }
    UGraph& GetGraphTable() { return m_Graph; }
    UCustomer& GetCustomerTable() { return m_Customer; }
    UCable& GetCableTable() { return m_Cable; }
    UCableLimit& GetCableLimitTable() { return m_CableLimit; }
    UCableGraph& GetCableGraphTable() { return m_CableGraph; }
    // The tables a whole test is read from.
    TestTables WholeTestTables() { return {m_Tests, m_Cable, m_Wiremap, m_SubTests, m_Results}; }

    // Opens all ten tables of theGlobals.m_DatabaseFolder (every open attempted), rebuilds the
    // index files that were not written in step with their tables (under a progress window),
    // selects the working tags and positions the child tables on the first job. False when
    // any failed, or when the user declined the repair of a damaged table (every file left as
    // it was). What a write cut short left past the durable point is mended after the rebuild
    // and told (RepairCutWrites).
    bool OpenTables();
    // Writes every table's pending rows, header, index pages and sync marks, owners before the
    // rows that name them (jobs, cables, tests, then their rows); called after each stored
    // test, and by MakeDurable. False after pushing the first failure; the tables after it are
    // not written then.
    bool FlushTables();
    // A command of the user's that writes the tables, while it lives. Commands nest: a write
    // made while one runs is part of it. The end of the outermost one is the command's done
    // point: everything written is put on the disk there (MakeDurable), before the window that
    // ran it closes or it tells the user it is done, and a failure is told. Every operation of
    // the document that writes (each row writer, move and delete, pack, open, save) runs inside
    // one, opening its own when none runs, so that a change made alone is on the disk when it
    // returns; a command that writes many rows (an upload, a paste, a deletion of a selection)
    // opens one around them all, so that they reach the disk together, synced once.
    // docs/done-points.md lists the done point of each command.
    class CCommand {
    public:
        explicit CCommand(CTessaraDoc& doc);
        ~CCommand();
        CCommand(const CCommand&) = delete;
        CCommand& operator=(const CCommand&) = delete;
        // The done point now, for a command that words what it tells by it (also inside a
        // larger one): true when everything written is on the disk; false after pushing the
        // failure, which the caller tells. The command has ended then.
        bool Done();
        // Its done point, if it is the outermost command, puts what was written on the disk
        // but records no new durable point: an open does so where the next open must see the
        // rows past the point again (RepairCutWrites).
        void KeepThePoint() { m_keepPoint = true; }

    private:
        // The done point: MakeDurable, or PutOnDisk where the point is kept.
        bool ReachDonePoint();

        CTessaraDoc* m_doc;  // null once ended
        bool m_keepPoint = false;
    };

    // Asks the durability unit (platform/Durability.h) to put on the disk everything written
    // since its last pass, flushing the tables first. The tests held by FinishTestWhenDurable
    // then get their Status, synced in a pass of its own, and the folder's durable point is
    // recorded. False after pushing the failure. A command's end calls it (CCommand); a test
    // calls it where a command it stands for would end.
    bool MakeDurable();
    // Gives a test stored unfinished its own Status and Result, `rec` as its row is to be, at
    // the next MakeDurable, once its rows are on the disk: a disk that keeps writes out of
    // order may hold the Status of a test without its rows, which would then count as stored
    // and never be stored again. Tests still held when the tables close stay unfinished, and
    // the next open takes them out with their rows (they lie past the durable point).
    void FinishTestWhenDurable(const CTestRecord& rec, const std::string& key);
    // Closes all ten (every close attempted); false when any failed.
    bool CloseTables();
    bool TablesOpen() const { return m_bTablesOpen; }
    // Close, then open: closing writes everything to disk.
    bool ReopenTables();
    // Positions the child tables on the rows of the current Master row.
    void SyncChildTables();
    // What the folder's durable point says at the open (docs/durable-point.md).
    struct PointAtOpen {
        durability::PointState state = durability::PointState::None;
        // Each table's rows at the point, in open order; none where the point places no row of
        // it (none at all when any table does not match the point).
        std::vector<std::optional<std::uint32_t>> rows;
        // The mark is on the disk and every table matches: the rows past the point are a write
        // korv was making when it was cut.
        bool proves = false;
        // The rows a repair may rely on: the point's where it proves, else none.
        std::vector<std::optional<std::uint32_t>> Proved() const;
    };
    // What a write cut short by a kill or a power cut left, mended once every table has opened
    // (each open first finishes or undoes a memo compress it left, which needs the files it
    // kept) and the index files are built: the engine's temporary files of a process that is
    // gone, then, where the point proves the cut, the rows past it that provably came from it
    // (a torn or cut short row, a row holding only its key, a row whose owner the disk lost, a
    // test still unfinished with its rows). Rows below the point, and any table damaged in
    // another way, are left; what was mended is told in one message with the count for each
    // table. Where the point proves nothing, every row is kept and what a cut would have left
    // is told: the rows past a point that matches its tables, and the unfinished tests of a
    // Tests table that no such point places, with their jobs.
    // True where it leaves nothing past the point that the next open must see again: false
    // where a repair the disk refused leaves the cut's rows for the next open to take out, or
    // where rows the point does not prove a cut's were kept and told (or a link in its place).
    bool RepairCutWrites(const PointAtOpen& point);
    // Tells the user, once, of the rows the index builds of the open found that cannot be
    // placed and that the repair above did not take out (rows neither live nor deleted below
    // the durable point, rows a unique index leaves out for a key another row holds): they are
    // kept as they are, and korvdb check names them.
    void TellRowFindings();
    // The Type letter of the job with that key; " " when it is blank or there is no such job.
    std::string GetJobType(const std::string& key);

    // --- the document's life ----------------------------------------------------------------
    // Opens the tables; on success the title becomes the folder path. The modified flag is
    // cleared either way; the caller shows a failure.
    bool OnNewDocument();
    // Closes the tables, reporting a failure with message 149; the caller then destroys it.
    void OnCloseDocument();
    // Every change is already in the tables: nothing to ask.
    bool SaveModified();
    void SetTitle(const std::string& title);
    // Told of every title set (null: nobody), so that the window showing it follows.
    void SetTitleListener(std::function<void(const std::string&)> listener) { m_titleListener = std::move(listener); }
    const std::string& GetTitle() const { return m_strTitle; }
    // The folder path, followed while sorted by string 440 and " : " and the column header.
    void UpdateTitle(bool sorted, const std::string& text);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }

    // --- commands on the whole database ------------------------------------------------------
    // File Save: closes and reopens the ten tables, which writes everything to disk, then shows
    // string 71 with the folder in the first status pane until the command ends.
    void OnFileSave();
    // File Close: closes the job window and the document through the host; the document is
    // destroyed when it returns.
    void OnFileClose();
    // Packs and reindexes the ten tables in order under a progress window and the wait cursor.
    // The first failure stops the run with the built-in failure text: the tables before it stay
    // packed and reindexed, those after it are untouched, and the views are not rebuilt. On
    // success the tree is rebuilt and the grid refreshed.
    bool PackAndReindex();
    // Command 32835: PackAndReindex, then string 412 after a failure.
    void OnPackAndReindex();
    // Packs the ten tables in order under a progress window of its own, as the wastebasket's
    // compression does; the first failure stops the run with its own built-in text.
    bool PackAll();

    // --- the views and the tree's state ---------------------------------------------------------
    // False without the tree's state or a current job.
    bool GetCurrentJobKey(std::string& key) const;
    // False without the grid's state or a current row.
    bool GetCurrentTestKey(std::string& key) const;
    // Has the grid reload; its row count, also kept as the test count; 1 without a grid.
    int RefreshGrid();
    // The rows the grid shows, which the status bar and the print scope count.
    int GetTestCount() const { return m_nTestCount; }
    void SetTestCount(int count) { m_nTestCount = count; }
    // Clear and rebuild the tree; the rebuild's result, 1 without the tree's state.
    int RebuildTree();
    // Rebuild the tree (its current job stays current), refresh the grid.
    int RefreshViews();
    void UpdateCurrentNodePicture(bool hasTests);
    void OnFontChanged();
    void OnLanguageChanged();
    // True when a test has that job as Parent.
    bool JobHasTests(const std::string& jobKey);

    // --- row writers ------------------------------------------------------------------------------
    // Each appends a new row (empty key) or rewrites the row with that key, stamps the dates
    // its table keeps, commits, and answers the row's KeyNo; "" or false after a failure,
    // which it reports at once (string 401 and its own message). A writer whose commit fails
    // after the append deletes the appended row, so no blank row is left behind. A record
    // holding a character the table's code page cannot hold is refused before anything is
    // written.
    //
    // SaveTest with an empty key first runs the duplicate check: a stored test answers ""
    // without a message; an unfinished row of the same cable run is rewritten in place, its
    // old wiremap, sub-tests and results removed first (it keeps its KeyNo and Created date).
    // Each writer is a command (CCommand): alone, its row is on the disk when it returns;
    // inside a larger command, at that command's end.
    std::string SaveTest(CTestRecord& rec, const std::string& key);
    // Whether the last SaveTest with an empty key wrote nothing because the test was already
    // stored, rather than because the tables refused it.
    bool LastTestWasDuplicate() const { return m_bLastTestDuplicate; }
    // Whether a new row was refused in the operation under way because its table has given
    // its last seven-digit key. The first refusal tells the user once, naming the table; the
    // later appends to that table are refused without a word, and the operation stops. A new
    // operation (BeginStoring, or a job or customer saved on its own) starts clear.
    bool KeysUsedUp() const { return !m_strKeysUsedUp.empty(); }
    // An upload, import or paste begins: every table is asked for keys again. Moving the
    // receiving job within it (SetUploadJob) keeps what the operation has met.
    void BeginStoring() { m_strKeysUsedUp.clear(); }
    // Whether the keyed tables have the new keys a test's rows need, asked before any of them
    // is written, so that a test is never stored in part at the last key. False, after telling
    // the user once (naming the table), when one would have to give a key past its last, and
    // then without a word for the rest of the operation.
    bool KeysLeftFor(const KeysNeeded& needed);
    std::string SaveSubTest(CSubTestRecord& rec, const std::string& key);
    bool AddWiremap(CWiremapRecord& rec);
    bool AddResults(CResultRecord& rec);
    std::string SaveCable(CCableRecord& rec, const std::string& key);
    std::string SaveCustomer(CCustomerRecord& rec, const std::string& key);
    std::string SaveJob(CMasterRecord& rec, const std::string& key);

    // 1 the test is new, 0 already stored, -1 an unfinished row of the same cable run (Status
    // empty or "E") stands current in the Tests table, to be overwritten. `fromTo` is From
    // padded to 32 followed by To, trimmed; `testDate` CCYYMMDD. The rows examined are those
    // of the tree's current job, and only while the upload job (by key) exists.
    int CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo, const std::string& testDate,
                           const std::string& testTime);

    // --- the job receiving stored tests -----------------------------------------------------------
    // The receiving job is carried by its key; the name is kept for messages only.
    void SetUploadJob(const std::string& key, const std::string& name);
    const std::string& GetUploadJobKey() const { return m_strUploadJobKey; }
    // The KeyNo of the job named exactly `name` directly under the upload job.
    bool FindChildJob(const std::string& name, std::string& key);
    // Inserts a tree node for a new job under the node of `parentKey`, makes it current and
    // the upload node, closes the parent's branch and refreshes the grid. Nothing when the
    // parent has no node.
    void InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key);
    // Makes the node of the job current and the upload node; with `refresh`, refreshes the grid.
    void SelectJobNode(const std::string& key, bool refresh);

    // --- job operations -----------------------------------------------------------------------------
    void OnAddJob();
    void OnEditJob();
    // Writes a new job and shows it under the tree's current node; its KeyNo, "" when not written.
    std::string AddJob(const std::string& name, const std::string& notes, const std::string& type,
                       const std::string& parentKey, const std::string& customerKey, int pictureFlags);
    void AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags);
    // The customer dialog preset with that customer: the chosen or stored customer's KeyNo, ""
    // for none (OK with an empty name), nullopt when it was cancelled.
    std::optional<std::string> ChooseCustomer(const std::string& customerKey);
    // 0 moved, 1 not: a missing job, a failed write, or a new parent inside the job's own
    // subtree (the job itself included) leave everything unchanged.
    int MoveJob(const std::string& key, const std::string& newParentKey);
    // Deletes the job with its child jobs and all their tests for good. True also for a key
    // that does not exist. Refusals and failures are shown to the user.
    bool DeleteJob(const std::string& key);
    int CountJobTests(const std::string& jobKey);

    // --- test operations ----------------------------------------------------------------------------
    void EditCurrentTest();
    // Deletes the test's wiremap, sub-tests with their results, then the test row; true for a
    // test that does not exist.
    bool DeleteTest(const std::string& testKey);
    bool DeleteSubTest(const std::string& subTestKey);
    std::string GetTestTypeName(const std::string& code);
    std::string GetSubTestName(const std::string& code);
    // The smallest length of the test in metres; -1.0 when it has none.
    double GetTestLength(const std::string& testKey);

    // Sets the modified flag and writes "Last Modified" into the folder's settings section.
    bool StampLastModified();
    void ClearRecallLists();
    void ClearTestRecallLists();
    // Which pane deleted last: 1 the grid, 2 the tree; 0 none yet. Kept for the commands that
    // will act on the last deletion.
    void SetLastDeleteSource(int source) { m_nLastDeleteSource = source; }
    int GetLastDeleteSource() const { return m_nLastDeleteSource; }

private:
    // The ten tables in one of the set's orders (database/TableSet.h), and the one of an id.
    std::vector<CSchemaTable*> Tables(TableOrder order);
    CSchemaTable& Table(TableId id);
    // Releases the engine's hold on the current row (commits it); false after pushing.
    bool Unlock(CTable& table, int line);
    // True, after reporting the writer's failure, when a text of the record holds a character
    // the table's code page cannot hold: the writer then writes nothing.
    bool RefuseUnstorable(const CTable& table, std::span<const std::string> record, StringId failureId);
    // Reports a writer's failure: pushes its message with the document's source tag, then shows
    // string 401, a blank and the message.
    void ReportWriteFailure(StringId messageId, int line);
    // Tells the user that `table` has no key left, once per operation.
    void TellKeysUsedUp(const CSchemaTable& table);
    // The one shape of every row writer: selects the KeyNo tag, appends a new row (empty key)
    // or finds the row by its whole key, assigns the fields (`assign(isNew)`), commits, and
    // selects the caller's tag again. A commit refused after an append takes the appended
    // row out again; any failure is reported at once. True when the row was written.
    template <typename Assign>
    bool WriteRow(CSchemaTable& table, const std::string& key, StringId failureId, Assign assign);
    // WriteRow as a command, answering the row's KeyNo, "" when nothing was written. A row
    // `stored alone` (a job, a customer, a test rewritten by its key) starts an operation of
    // its own for the keys' limit.
    enum class Stored { WithOthers, Alone };
    template <typename Assign>
    std::string WriteKeyed(CSchemaTable& table, const std::string& key, StringId failureId, Stored stored,
                           Assign assign);
    // Deletes a row whose commit failed right after its append, or that a cut append left
    // (a Customer row is given a name of its own first); false when the delete failed.
    bool DiscardAppended(CSchemaTable& table);
    // Sets DateMod, and Created for a new row, to today (CCYYMMDD).
    static void StampDates(CSchemaTable& table, bool isNew);
    // Deletes the test's wiremap and sub-tests with their results; the Tests row stays.
    bool DeleteTestContents(const std::string& testKey, std::string& failure);
    // Rewrites the test's Status as unfinished and flushes; false after pushing the failure.
    bool MarkTestUnfinished(const std::string& testKey);
    // Deletes the results of the sub-test the SubTests table stands on, then that row.
    bool DeleteSubTestRow(const std::string& subTestKey, std::string& failure);
    bool DeleteJobGuarded(const std::string& key, std::vector<std::string>& path);
    // True when `key` is `ancestorKey` or lies below it by Parent links (a cycle ends the walk).
    bool IsInSubtree(const std::string& key, const std::string& ancestorKey);
    void ShowStop(const std::string& text);
    // The host's progress window; null without a host, or, after reporting string 251 with
    // `source` and `line` on the error list, when the host cannot make one.
    std::unique_ptr<IProgress> MakeProgress(StringId captionId, const char* source, int line);

    // Builds the index files that need it after the tables opened; false after pushing.
    bool BuildStaleIndexes();
    // Closes the tables that opened without writing anything: the open of the folder failed.
    void AbandonTables();
    // The folder's durable point, checked against the tables as they opened.
    PointAtOpen ReadDurablePoint();
    // Each table's rows and the identity of its last row, as the tables stand.
    Result<std::vector<durability::TablePoint>> CurrentTablePoints();
    // The checksum of what row `recno` keeps for life: its first field (KeyNo, or the Parent of
    // a table without keys) and its Created date where the table has one; of no bytes for row 0.
    // The failure when the row cannot be read.
    static Result<std::uint64_t> RowIdentity(const CSchemaTable& table, std::uint32_t recno);
    // Makes the mark ready that the first change after this open writes: the tables as they
    // stand now lie under it (docs/durable-point.md).
    void ArmDurablePoint();
    // After an open whose point proves nothing: where no point placed any row and nothing was
    // found to tell (`kept` false), the tables are synced and a settled point recorded at once,
    // so that the next open need not search the whole Tests table again; otherwise the mark is
    // made ready.
    void SettleAfterOpen(const PointAtOpen& point, bool kept);
    // Tells the user, in one message, of the tables opened with damage, the index files found
    // missing or damaged and the notes that cannot be read (the error list's entries go to the
    // log with it), before anything is written. A table read in part below its durable point (or without one that proves a cut) is
    // damage of another kind than a cut write: the message names its repair and asks; false
    // when the user declines it. A table cut short only past its durable point is left to
    // RepairCutWrites.
    bool TellOpenDamage(const std::vector<std::optional<std::uint32_t>>& durable);
    // Records the folder's durable point: each table's rows as the last pass synced them.
    bool RecordDurablePoint();
    // MakeDurable without the point: everything written, and the held changes, on the disk.
    bool PutOnDisk();
    // Puts on the disk what a pack is about to build on; false after pushing the failure.
    bool MakeDurableBeforePack();
    // Cuts a table read in part to the rows it holds whole (header, end mark, length); false
    // after pushing the failure.
    bool MendCutTable(CSchemaTable& table);
    // What RepairCutWrites took out of one table.
    struct CutRepair {
        std::uint64_t torn = 0;        // rows the cut tore or never wrote
        std::uint64_t removed = 0;     // rows of a write cut short: bare, or without the owner the disk lost
        std::uint64_t unfinished = 0;  // tests still unfinished (their rows are counted in their tables)
        std::uint64_t unwritten = 0;   // of the torn rows, those neither live nor deleted (the builds counted them)
        bool countCorrected = false;   // the header counted rows the file never received, and no more
        std::string damage;            // the engine's words for the table read in part, for the log
    };
    // Tells the user what RepairCutWrites took out (and the log, with the temporary files).
    void TellRepairs(int files, const std::map<const CSchemaTable*, CutRepair>& mended);
    // The live tests whose Status is still unfinished, searched for in the whole Tests table,
    // counted by their job's key; how many.
    int FindUnfinishedTests(std::map<std::string, int>& byJob);
    // Tells the user what RepairCutWrites found and kept, the point proving nothing: the rows
    // of each table, the unfinished tests by job (their keys), and a link in the point's place.
    // True when there was any (told now, or to this document at an earlier open).
    bool TellKept(const PointAtOpen& point, const std::map<const CSchemaTable*, CutRepair>& found,
                  const std::map<std::string, int>& unfinishedJobs);
    // The notes that cannot be read, of the tables this open can afford to read whole.
    std::vector<UnreadableNote> FindUnreadableNotesAtOpen();
    int m_nCommands = 0;  // commands running (CCommand), MakeDurable counted as one
    bool m_bDamageTold = false;  // the user has seen the damage: the document's reopens keep quiet
    // What the last open took out, or found and kept where the point proved nothing.
    std::map<const CSchemaTable*, CutRepair> m_cutRepairs;
    std::string m_strArmedFolder;  // the folder whose mark this document made ready
    std::string m_strKeptTold;     // what TellKept last showed

    IProfileWriter* m_pProfile = nullptr;
    IDocumentDialogs* m_pDialogs = nullptr;
    IDocumentHost* m_pHost = nullptr;
    IDocumentViews* m_pViews = nullptr;
    IJobTreeState* m_pJobTree = nullptr;
    ITestGridState* m_pTestGrid = nullptr;
    std::string m_strTitleBase;  // the folder path, set when the tables opened
    bool m_bTablesOpen = false;
    std::string m_strUploadJob;  // name of the receiving job, for messages
    int m_nTestCount = 0;        // rows the grid shows
    std::string m_strTitle;
    std::function<void(const std::string&)> m_titleListener;
    bool m_bModified = false;
    int m_nLastDeleteSource = 0;
    bool m_bLastTestDuplicate = false;
    std::string m_strKeysUsedUp;  // the table whose keys ran out in this operation
    std::string m_strUploadJobKey;

    UMaster m_Master;
    UTests m_Tests;
    USubTests m_SubTests;
    UWiremap m_Wiremap;
    UResults m_Results;
    UGraph m_Graph;
    UCustomer m_Customer;
    UCable m_Cable;
    UCableLimit m_CableLimit;
    UCableGraph m_CableGraph;
};
