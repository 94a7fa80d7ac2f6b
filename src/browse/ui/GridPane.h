// The right pane of the job window: the tests of the tree's current job, one read-only row
// each (result picture, From, To, length, cable, test type, date, time, and the hidden KeyNo),
// reloaded under a progress window whenever the current job changes. The rows, the current row
// and the selection are the grid state's; the table view follows the state and hands the
// user's clicks back to it. The document's test count follows every change of the rows.
// While it is the job window's active pane it carries out the grid's commands, puts its popup
// in the job popup's place, and shows its context menu on a right click. Every selection
// covers whole rows; Shift does nothing here, so a selection grows by Ctrl+click or a drag.
// Its selected rows are dragged onto the tree's jobs; the grid itself takes no drop. It finds
// a text in the current cell's column.
// A click on a column header sorts by that column, a second click on it turns the order
// round, a third returns to the default order; the sort stays in force across refreshes.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QTableView>

#include "browse/GridDisplay.h"
#include "browse/GridFind.h"
#include "browse/GridLoader.h"
#include "browse/TestDeletion.h"
#include "browse/TestGridSort.h"
#include "browse/TestGridState.h"
#include "core/LanguageFileSource.h"
#include "seams/CommandIds.h"
#include "seams/IGridPane.h"

class CGridTableModel;
class CJobTreeState;
class CWastebasketCommands;
class IJobWindowDocument;
class IProgramServices;
struct JobMenuItem;

class CGridPane : public QTableView, public IGridPane, private ITestGridObserver {
    Q_OBJECT
public:
    // `makeProgress` makes the refresh's progress window (null: none). The state and `program`
    // outlive the pane.
    CGridPane(IProgramServices& program, IJobWindowDocument& doc, CTestGridState& state, CJobTreeState& tree,
              ProgressFactory makeProgress, QWidget* parent = nullptr);
    ~CGridPane() override;

    // Columns, headers, fonts; registers with the document; loads the current job's tests.
    void OnInitialUpdate();

    int Refresh() override;
    void SetColumnHeaders() override;
    void SetCurrentRowLabels(const std::string& from, const std::string& to) override;
    int MoveSelectedTestsToJob(const std::string& jobKey) override;
    void MoveTestToJob(int row, const std::string& jobKey) override;
    void RemoveRowByKey(const std::string& key, int hint) override;
    void ApplyFonts() override;
    // Widens each text column that is narrower than its header or than a word it may show
    // in the current language and font.
    void WidenColumnsToWords();
    void DeleteSelectedTests(bool permanent) override;
    void DeleteTestRow(int row, bool permanent) override;

    // The deletion's progress window (null factory: none).
    void SetDeletionProgress(CaptionedProgressFactory makeProgress);
    // The wastebasket's restore of the selected rows (not owned; null: restore does nothing).
    void SetWastebasket(CWastebasketCommands* wastebasket) { m_wastebasket = wastebasket; }
    // Carries out one of the grid's commands; false for a command it does not carry out.
    bool OnCommand(CommandId command);
    // Whether the grid's command is enabled now; nullopt for one it does not carry out.
    std::optional<bool> CommandEnabled(CommandId command) const;
    // Puts the grid's popup (inside the wastebasket or not) in the job popup's place.
    void SwapMenu();
    // The context menu's items for a right click at `pos` (viewport coordinates).
    std::vector<JobMenuItem> ContextMenuItems(const QPoint& pos) const;
    // Brings every selected range to whole rows.
    void SelectWholeRows();
    const GridDisplay& Display() const { return m_display; }
    void ApplyDisplay(const GridDisplay& display);
    // The display-properties dialog is made by this factory (tests script it); it answers the
    // edited properties and whether to save them as the default, nullopt when cancelled.
    using DisplayDialog = std::function<std::optional<std::pair<GridDisplay, bool>>(const GridDisplay&)>;
    void SetDisplayDialog(DisplayDialog dialog) { m_displayDialog = std::move(dialog); }
    // The sort dialog, made by this factory: the keys and order chosen, nullopt when cancelled.
    using SortDialog = std::function<std::optional<SortChoice>(const SortChoice& preset)>;
    void SetSortDialog(SortDialog dialog) { m_sortDialog = std::move(dialog); }
    const CTestGridSort& Sort() const { return m_sort; }
    // A click on the header of a grid column.
    void OnHeaderClick(int column);

    // Removes one row (0-based); false for a row that is not there. The current cell stays on
    // the same row number, or moves up when the last row went.
    bool RemoveRow(int row, int hint);

    // The document's drag mode to DRAG_TESTS (on) or DRAG_NONE, unless a drag of jobs runs.
    void SetGridDragMode(bool on);
    // Drags the selected rows; the drag mode is DRAG_NONE once it has ended, however it ended
    // (dropped on the tree, on the grid, or nowhere).
    void StartTestDrag();

    // Opens the program's find dialog for the tests (or brings it up, now searching here).
    void OnFind();
    // The dialog's Find Next: nothing without rows; else the text and options are kept for the
    // next find and FindNext(true) runs.
    void OnFindNext(const std::string& text, bool down, bool matchCase);
    // The next match in the current cell, then in its column row by row: it becomes the
    // current cell. Without one (or aborted) false, after a beep when `beep`.
    bool FindNext(bool beep);
    // The progress window of a long find (null: none), and where the dialog's texts come from.
    void SetFindProgress(ProgressFactory makeProgress) { m_findProgress = std::move(makeProgress); }
    // When the refresh's progress window appears and how often it changes.
    void SetLoadPacing(GridLoadPacing pacing) { m_loadPacing = std::move(pacing); }
    void SetLanguageSource(LanguageFileSource texts) { m_texts = std::move(texts); }

signals:
    // A command the grid does not carry out itself; the window that owns the commands does.
    void commandRequested(int command);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // The grid takes no drop; our own rows dragged over it keep the drag mode on tests (a drag
    // of jobs stays one).
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    // The state's notices: the view follows them, except those it caused itself.
    void BeginReload() override;
    void EndReload() override;
    void BeginRemoveRow(int row) override;
    void EndRemoveRow() override;
    void RowChanged(int row) override;
    void CurrentRowChanged(int row) override;
    void SelectionChanged(int row) override;
    void UpdateTestCount();
    void Dispatch(CommandId command);
    // Runs a deletion with the wait cursor and the drawing held until it ends.
    void Deleting(const std::function<void()>& work);
    void OnDisplayProperties();
    void OnSelectAll();
    void OnSelectRow();
    void OnSortTests();
    // Runs a sort with the wait cursor.
    void Sorting(const std::function<void()>& work);
    void BeginReorder() override;
    void EndReorder() override;

    IProgramServices& m_program;
    IJobWindowDocument& m_doc;
    CTestGridState& m_state;
    CJobTreeState& m_tree;
    CTestDeletion m_deletion;
    CWastebasketCommands* m_wastebasket = nullptr;
    GridDisplay m_display;
    DisplayDialog m_displayDialog;
    SortDialog m_sortDialog;
    CTestGridSort m_sort;
    ProgressFactory m_makeProgress;
    GridLoadPacing m_loadPacing;
    std::string m_jobKey;  // the job whose tests the rows show, as of the last refresh
    CGridTableModel* m_model;
    // Above 0 while the view copies the state (or the model changes shape): what Qt reports
    // then is not the user's doing.
    int m_following = 0;
    // While the view hands the user's change to the state, whose notice it then ignores.
    bool m_handing = false;
    CGridFind m_find;
    ProgressFactory m_findProgress;
    LanguageFileSource m_texts;
};
