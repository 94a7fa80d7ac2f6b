// The document and the application as the job window's panes see them, in one small interface
// per concern: what both panes share of the window, the commands on jobs, the commands on
// tests; with the rows the tree and the grid are built from.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "browse/DragMode.h"
#include "browse/TestRowSource.h"
#include "core/JobRowSource.h"
#include "seams/CommandIds.h"
#include "seams/IDocumentDialogs.h"
#include "seams/IPickers.h"

class CWastebasket;
struct GridDisplay;
struct Menu;
class IGridPane;
class IJobTreeState;
class ITestGridState;
class ITreePane;

// The application's display options that the panes read.
struct JobWindowOptions {
    int units = 1;  // UNITS_FEET or UNITS_METERS
    std::string fontFace = "Arial";
    int fontPoints = 8;
    int fontWeight = 400;
};

// What both panes share of the job window: its state and seams, the drag, the display options
// and menus, the title and the test count, and the job kept between windows.
class IJobWindowPanes {
public:
    virtual ~IJobWindowPanes() = default;
    // Each pane registers itself when it starts, and the job window the tree's and the grid's
    // state (nullptr when they go).
    virtual void SetTreePane(ITreePane* pane) = 0;
    virtual void SetGridPane(IGridPane* pane) = 0;
    virtual void SetJobTree(IJobTreeState* tree) = 0;
    virtual void SetTestGrid(ITestGridState* grid) = 0;
    // What the job window drags: jobs (set by the tree) or tests (the grid).
    virtual DragMode GetDragMode() const = 0;
    virtual void SetTreeDrag(bool dragging) = 0;
    virtual void SetGridDrag(bool dragging) = 0;
    virtual const JobWindowOptions& Options() const = 0;
    // A menu of the language library in use; null when it has none.
    virtual const Menu* GetMenu(ResourceId id) const = 0;
    // True while the test clipboard holds tests.
    virtual bool ClipboardHasTests() const = 0;
    // The document's title: while sorted, with the sorted mark and the clicked column's header
    // text (when not empty).
    virtual void UpdateTitle(bool sorted, const std::string& columnText) = 0;
    // The number of rows the grid shows, which the status bar displays.
    virtual void SetTestCount(int count) = 0;
    virtual int GetTestCount() const = 0;
    // The job that was current when the last job window closed: found again by its key, or
    // by its name when no job carries that key and name (another database, say).
    virtual JobChoice GetLastJob() const = 0;
    virtual void SetLastJob(const JobChoice& job) = 0;
};

// The commands on jobs, and the upkeep of the tables after deletions.
class IJobCommands {
public:
    virtual ~IJobCommands() = default;
    // Runs `work`, which writes many rows, as one command: what it writes reaches the disk
    // together, synced once, before this returns (a failure is told here). A single write
    // needs none: each is on the disk when it returns.
    virtual void AsOneCommand(const std::function<void()>& work) = 0;
    // A document is open with its tables open.
    virtual bool TablesOpen() const = 0;
    // The application's wastebasket policy.
    virtual CWastebasket& Wastebasket() = 0;
    // The KeyNo of the tree's current job; false when there is none.
    virtual bool GetCurrentJobKey(std::string& key) = 0;
    // The Type letter of the job with that key; " " when blank or missing.
    virtual std::string GetJobType(const std::string& key) = 0;
    // Re-parents the job's Master row; 0 when moved.
    virtual int MoveJob(const std::string& key, const std::string& newParentKey) = 0;
    // The job dialogs of the add and edit commands.
    virtual void OnAddJob() = 0;
    virtual void OnEditJob() = 0;
    // Deletes the job with its child jobs and their tests for good; false when refused (the
    // refusal was shown). True also for a key that does not exist.
    virtual bool DeleteJob(const std::string& key) = 0;
    // Writes a new job below the tree's current job and shows its node there.
    virtual void AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags) = 0;
    // Writes a new job row below `parentKey` without touching the tree or the grid; its KeyNo,
    // "" when the writer failed (it has shown why).
    virtual std::string WriteJob(const std::string& name, const std::string& type, const std::string& parentKey) = 0;
    // Empties the tables' recall lists before jobs are deleted.
    virtual void ClearRecallLists() = 0;
    // Which pane deleted last: 1 the grid, 2 the tree.
    virtual void SetLastDeleteSource(int source) = 0;
    // The compressions after deletions for good: the ten tables packed and reindexed (the tree
    // rebuilt and the grid refreshed after), or packed only. False after a failure, which
    // they have shown.
    virtual bool PackAndReindex() = 0;
    virtual bool PackAll() = 0;
};

// The commands on tests.
class ITestCommands {
public:
    virtual ~ITestCommands() = default;
    // Has the grid reload its rows; stores and answers the row count.
    virtual int RefreshGrid() = 0;
    // Has the grid move its selected tests (or its current one) into the job; the rows handled.
    virtual int MoveSelectedTests(const std::string& jobKey) = 0;
    // The test dialog for the grid's current test; its new labels go into the row.
    virtual void EditCurrentTest() = 0;
    // The tree's current job shows the picture of a job with or without tests (after its tests
    // were deleted or moved away, or pasted into it).
    virtual void UpdateCurrentNodePicture(bool hasTests) = 0;
    // Re-parents one test, rewriting it whole (which stamps its modification date). A test
    // that is not there is not written. False only when the write failed (the writer has
    // shown why), so the test is still where it was.
    virtual bool MoveTest(const std::string& testKey, const std::string& jobKey) = 0;
    // Deletes the test with its wiremap, sub-tests and results for good; false when the tables
    // refused (shown to the user). True for a test that is not there.
    virtual bool DeleteTest(const std::string& testKey) = 0;
    // Empties the test tables' recall lists before tests are deleted.
    virtual void ClearTestRecallLists() = 0;
    // The test's Operator, trimmed; "" for a test that is not there.
    virtual std::string ReadTestOperator(const std::string& testKey) = 0;
    // Rewrites the test whole under its KeyNo with that Operator (which stamps its DateMod);
    // a test that is not there is not written. False only when the write failed (shown).
    virtual bool WriteTestOperator(const std::string& testKey, const std::string& name) = 0;
    // The operator dialog; true for OK. It keeps the operators list itself, and runs `commit`
    // before it closes.
    virtual bool RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit) = 0;
    // The grid's display properties saved as the default, and saving them so.
    virtual GridDisplay DefaultGridDisplay() const = 0;
    virtual void SaveDefaultGridDisplay(const GridDisplay& display) = 0;
    // The test clipboard. Copy and cut take the grid's selected rows (the current row when
    // none is selected); paste writes into the tree's current job. Each answers the
    // clipboard's result; false also without a clipboard.
    virtual bool CopyTests() = 0;
    virtual bool CutTests() = 0;
    virtual bool PasteTests() = 0;
};

// All of it, for the panes and the commands that reach across the job window; declares
// nothing of its own.
class IJobWindowDocument : public IJobRowSource,
                           public ITestRowSource,
                           public IJobWindowPanes,
                           public IJobCommands,
                           public ITestCommands {};
