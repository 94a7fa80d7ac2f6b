/*
 * A QTableView that shows CTestGridState's rows through CGridTableModel and keeps the view's
 * current row and selection in step with the state both ways. The state reports its changes
 * through observer callbacks; these raise m_following so the view's own change handlers do not
 * write them back. Changes made in the view set m_handing so the state's echo is ignored. Commands
 * pass CommandEnabled and OnCommand, and any the pane declines leave through commandRequested.
 * OnInitialUpdate must run after construction to size the columns, apply the display, register
 * with the document and load the rows. The destructor undoes the registration.
 */
#include "browse/ui/GridPane.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include "browse/DragMode.h"
#include "browse/GridCommands.h"
#include "browse/FindState.h"
#include "browse/GridContextMenu.h"
#include "browse/JobMenuSwap.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/LongOperation.h"
#include "browse/OperatorChange.h"
#include "browse/WastebasketCommands.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/FindDialog.h"
#include "browse/ui/JobPopupSwap.h"
#include "browse/ui/JobWindowDrag.h"
#include "core/TestCodeNames.h"
#include "database/ProgramServices.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {
// Header text and set-up width (in average character widths) of each text column.
struct ColumnLook {
    // Model column index from grid_col.
    int column;
    StringId header;
    // Width in average character widths of the pane's font.
    int widthChars;
};
// The picture and key columns are absent here: the picture column gets a fixed pixel width and the
// key column is hidden.
constexpr ColumnLook kColumns[] = {
    {grid_col::kFrom, ids::kGridHeaderFrom, 16},    {grid_col::kTo, ids::kGridHeaderTo, 16},
    {grid_col::kLength, ids::kGridHeaderLength, 12}, {grid_col::kCable, ids::kGridHeaderCable, 17},
    {grid_col::kType, ids::kGridHeaderType, 10},    {grid_col::kDate, ids::kGridHeaderDate, 14},
    {grid_col::kTime, ids::kGridHeaderTime, 12},
};
constexpr int kPictureWidth = 23;  // pixels
constexpr int kRowHeight = 24;     // pixels
// Minimum section size for every column.
constexpr int kNarrowestColumn = 2;  // pixels: a column dragged narrower stays visible

// The fixed words a column may show besides its header: translated, they can be far longer
// than the column's Latin share.
std::vector<std::string> ColumnWords(IProgramServices& program, int column, int units)
{
    // Type: every known test type name plus the no-sub-test name. Cable: the no-cable name.
    // Length: the text GridLengthText gives for -1.0 in the current units. Other columns: none.
    switch (column) {
    case grid_col::kType: {
        std::vector<std::string> words = KnownTestTypeNames();
        words.push_back(program.String(ids::kNoSubTestName));
        return words;
    }
    case grid_col::kCable: return {program.String(ids::kGridNoCableName)};
    case grid_col::kLength: return {GridLengthText(program, -1.0, units)};
    default: return {};
    }
}
}  // namespace

// The sort reports its sorted flag and text to the document's title. The model is built over the
// state's row set.
CGridPane::CGridPane(IProgramServices& program, IJobWindowDocument& doc, CTestGridState& state, CJobTreeState& tree,
                     ProgressFactory makeProgress, QWidget* parent)
    : QTableView(parent),
      m_program(program),
      m_doc(doc),
      m_state(state),
      m_tree(tree),
      m_deletion(program, state, tree, doc),
      m_sort(program, state, [&doc](bool sorted, const std::string& text) { doc.UpdateTitle(sorted, text); }),
      m_makeProgress(std::move(makeProgress)),
      m_model(new CGridTableModel(state.Rows(), this))
{
    // Registers this pane for the state's callbacks; the destructor removes it again.
    m_state.AddObserver(this);
    setObjectName("testGrid");
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are read-only; labels are changed through the document's edit command.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setDragEnabled(true);
    // Only to refuse drops: see the drop handlers.
    setAcceptDrops(true);
    // Drag events arrive at the viewport, so it must accept them too for the refusal to take
    // place.
    viewport()->setAcceptDrops(true);
    verticalHeader()->hide();
    // Every row is 24 pixels high and cannot be resized.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);  // the current cell's headers stay plain
    // A header click sorts by that column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CGridPane::OnHeaderClick);
    horizontalHeader()->setMinimumSectionSize(kNarrowestColumn);
    // The last shown column takes what the others leave, so no empty band ends the rows.
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Base colour until OnInitialUpdate applies the document's default display.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

CGridPane::~CGridPane()
{
    m_state.RemoveObserver(this);
    // The sort ends with the window: the title says so.
    if (m_sort.State().m_bSorted) m_doc.UpdateTitle(false, "");
    // The document drops its pointer, so no call reaches a destroyed pane.
    m_doc.SetGridPane(nullptr);
}

// Fonts come first because the widths use the new font's average character: at 6 pixels, From gets
// 16 * 6 = 96 pixels. SetColumnHeaders then widens columns whose header or words need more. The
// pane registers with the document before loading its first rows.
void CGridPane::OnInitialUpdate()
{
    ApplyFonts();
    const int w = fontMetrics().averageCharWidth();
    for (const ColumnLook& c : kColumns) setColumnWidth(c.column, c.widthChars * w);
    SetColumnHeaders();
    setColumnWidth(grid_col::kPicture, kPictureWidth);
    // The result pictures keep their width.
    horizontalHeader()->setSectionResizeMode(grid_col::kPicture, QHeaderView::Fixed);
    ApplyDisplay(m_doc.DefaultGridDisplay());
    setColumnHidden(grid_col::kKey, true);
    m_doc.SetGridPane(this);
    Refresh();
}

void CGridPane::SetColumnHeaders()
{
    // Columns not in kColumns keep an empty header.
    std::array<QString, grid_col::kCount> headers;
    for (const ColumnLook& c : kColumns)
        headers[static_cast<std::size_t>(c.column)] = QString::fromStdString(m_program.String(c.header));
    m_model->SetHeaders(headers);
    WidenColumnsToWords();
}

void CGridPane::WidenColumnsToWords()
{
    // What the item delegate leaves either side of a cell's text, and the grid line.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    for (const ColumnLook& c : kColumns) {
        // The header's size hint already covers the translated header text.
        int widest = horizontalHeader()->sectionSizeHint(c.column);
        for (const std::string& word : ColumnWords(m_program, c.column, m_doc.Options().units))
            widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromStdString(word)) + padding);
        // Only wider: a column the user widened keeps its width.
        if (columnWidth(c.column) < widest) setColumnWidth(c.column, widest);
    }
}

void CGridPane::ApplyFonts()
{
    const JobWindowOptions& o = m_doc.Options();
    QFont font(QString::fromStdString(o.fontFace));
    // A size of 0 or below falls back to 8 points. The weight is clamped to QFont's 100 to 900
    // range, so 1000 becomes 900.
    font.setPointSize(o.fontPoints > 0 ? o.fontPoints : 8);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(o.fontWeight, 100, 900)));
    setFont(font);
    // New text widths may need wider columns; columns are never made narrower.
    WidenColumnsToWords();
    viewport()->update();
}

int CGridPane::Refresh()
{
    // Starts empty before the document fills in the current job's key.
    m_jobKey.clear();
    m_doc.GetCurrentJobKey(m_jobKey);
    // The state calls the loader with its row set; the returned count is the number of rows
    // loaded.
    const int loaded = m_state.Reload([&](CGridRowSet& rows) {
        return LoadGridRows(m_program, m_doc, m_jobKey, m_doc.Options().units, rows, m_makeProgress, m_loadPacing);
    });
    // The new rows in the order in force.
    m_sort.Resort();
    UpdateTestCount();
    return loaded;
}

void CGridPane::UpdateTestCount() { m_doc.SetTestCount(m_state.GetRowCount()); }

void CGridPane::SetCurrentRowLabels(const std::string& from, const std::string& to)
{
    m_state.SetLabels(m_state.CurrentRow(), from, to);
}

int CGridPane::MoveSelectedTestsToJob(const std::string& jobKey)
{
    const std::vector<int> rows = m_state.GetSelectedRows();
    if (rows.empty()) return 0;
    // Wait cursor and no repaints while the tests move; both are restored below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    // Cleared before rows are removed, so selection indexes never point past rows that have
    // shifted.
    m_state.ClearSelection();
    // From the last row up: removing a row never shifts one still to be moved.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) MoveTestToJob(*row, jobKey);
    // Once the job has no tests left, the current node's picture is updated with false.
    if (!m_jobKey.empty() && !m_doc.JobHasTests(m_jobKey)) m_doc.UpdateCurrentNodePicture(false);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    // The count of selected rows, including any whose key was empty or whose move failed.
    return static_cast<int>(rows.size());
}

void CGridPane::MoveTestToJob(int row, const std::string& jobKey)
{
    const std::string key = m_state.GetRowKey(row);
    // A row with no key is skipped.
    if (key.empty()) return;
    // A test whose write failed is still in this job, so its row stays.
    if (m_doc.MoveTest(key, jobKey)) RemoveRow(row, grid_hint::kMovedTest);
}

bool CGridPane::RemoveRow(int row, int hint)
{
    // Only kNoRedraw suspends painting, and only around this one removal. The test count is
    // updated only when the state really removed the row.
    if (hint == grid_hint::kNoRedraw) setUpdatesEnabled(false);
    const bool removed = m_state.RemoveRow(row);
    if (removed) UpdateTestCount();
    if (hint == grid_hint::kNoRedraw) setUpdatesEnabled(true);
    return removed;
}

void CGridPane::RemoveRowByKey(const std::string& key, int hint)
{
    // A key not in the grid (negative row) does nothing.
    const int row = m_state.FindKey(key);
    if (row >= 0) RemoveRow(row, hint);
}

void CGridPane::BeginReload()
{
    // A counter, because these brackets may nest. While it is above zero, changes the model causes
    // in the view's current cell and selection are not written back to the state.
    ++m_following;
    m_model->BeginReload();
}

void CGridPane::EndReload()
{
    m_model->EndReload();
    --m_following;
}

void CGridPane::BeginRemoveRow(int row)
{
    ++m_following;
    m_model->BeginRemoveRow(row);
}

void CGridPane::EndRemoveRow()
{
    m_model->EndRemoveRow();
    --m_following;
}

void CGridPane::BeginReorder()
{
    ++m_following;
    m_model->BeginReorder();
}

void CGridPane::EndReorder()
{
    m_model->EndReorder();
    --m_following;
}

// A changed row touches neither selection nor current cell, so m_following stays as it is.
void CGridPane::RowChanged(int row) { m_model->RowChanged(row); }

void CGridPane::CurrentRowChanged(int row)
{
    // The view made this change itself through currentChanged, so it already shows it.
    if (m_handing) return;
    ++m_following;
    // A row of -1 gives an invalid index, which clears the current cell. NoUpdate leaves the
    // selection alone.
    const QModelIndex index = row >= 0 ? m_model->index(row, grid_col::kFrom) : QModelIndex();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    --m_following;
}

void CGridPane::SelectionChanged(int row)
{
    if (m_handing) return;
    ++m_following;
    const auto command = m_state.IsRowSelected(row) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    // The Rows flag widens the column 0 index to the whole row.
    selectionModel()->select(m_model->index(row, 0), command | QItemSelectionModel::Rows);
    --m_following;
}

void CGridPane::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following > 0) return;
    m_handing = true;
    // An invalid index reaches the state as row -1.
    m_state.SetCurrentRow(current.isValid() ? current.row() : -1);
    m_handing = false;
}

void CGridPane::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_following > 0) return;
    // A row counts as selected while any of its cells is.
    std::set<int> rows;
    // The set merges the many cells of one row into a single entry. Each row's state is then read
    // from the selection model, not from these ranges.
    for (const QModelIndex& index : deselected.indexes()) rows.insert(index.row());
    for (const QModelIndex& index : selected.indexes()) rows.insert(index.row());
    m_handing = true;
    for (int row : rows) m_state.SelectRow(row, selectionModel()->isRowSelected(row, {}));
    m_handing = false;
}

// --- commands ------------------------------------------------------------------------------

void CGridPane::SetDeletionProgress(CaptionedProgressFactory makeProgress)
{
    m_deletion.SetProgress(std::move(makeProgress));
}

std::optional<bool> CGridPane::CommandEnabled(CommandId command) const
{
    // A snapshot of what the grid command rules need; GridCommandEnabled decides from it.
    GridCommandState state;
    state.tablesOpen = m_doc.TablesOpen();
    state.rows = m_state.GetRowCount();
    state.selectedRows = static_cast<int>(m_state.GetMarkedRows().size());
    state.clipboardHasTests = m_doc.ClipboardHasTests();
    return GridCommandEnabled(command, state);
}

bool CGridPane::OnCommand(CommandId command)
{
    // Disabled commands, and those the rules give no answer for, return false so Dispatch forwards
    // them.
    if (!CommandEnabled(command).value_or(false)) return false;
    switch (command) {
    case cmd::ID_EDIT_SELECT_ALL:
        OnSelectAll();
        return true;
    case cmd::kSelectRow:
        OnSelectRow();
        return true;
    case cmd::kEditTestLabels:
        m_doc.EditCurrentTest();
        return true;
    case cmd::kDisplayProperties:
        OnDisplayProperties();
        return true;
    case cmd::kDelete:
        Deleting([this] { m_deletion.OnDelete(); });
        return true;
    case cmd::kChangeOperator:
        ChangeOperatorCommand(m_state, m_doc);
        return true;
    case cmd::kRestoreFromWastebasket:
        // With no wastebasket handler set, the command is still taken but does nothing.
        if (m_wastebasket) m_wastebasket->RestoreSelected(true);
        return true;
    case cmd::kFindTest:
        OnFind();
        return true;
    case cmd::ID_EDIT_CUT:
        m_doc.CutTests();
        return true;
    case cmd::ID_EDIT_COPY:
        m_doc.CopyTests();
        return true;
    case cmd::ID_EDIT_PASTE:
        m_doc.PasteTests();
        return true;
    case cmd::kSortTests:
    // Both ids run the same sort dialog.
    case cmd::kSortTestsAlt:
        OnSortTests();
        return true;
    default:
        return false;
    }
}

void CGridPane::Dispatch(CommandId command)
{
    // kTestInfo is an example: OnCommand has no case for it, so a double click always sends it out
    // through commandRequested.
    if (!OnCommand(command)) emit commandRequested(static_cast<int>(command));
}

void CGridPane::SwapMenu()
{
    const JobNode* current = m_tree.GetCurrentNode();
    // The current job decides between the grid popup for the wastebasket and the ordinary one.
    const bool inWastebasket = current && m_tree.IsInWastebasket(current);
    // The swapped popup runs and greys its items through this pane's own Dispatch and
    // CommandEnabled.
    SwapJobPopup(m_program, this, m_doc.GetMenu(GridPopupMenuId(inWastebasket)), this,
                 {[this](CommandId command) { Dispatch(command); },
                  [this](CommandId command) { return CommandEnabled(command); }});
}

void CGridPane::OnSelectAll()
{
    // Each row is selected through the state, which reports it back to the view through
    // SelectionChanged.
    m_state.ClearSelection();
    for (int row = 0; row < m_state.GetRowCount(); ++row) m_state.SelectRow(row, true);
}

void CGridPane::OnSelectRow()
{
    // With no current row nothing is selected.
    if (m_state.CurrentRow() >= 0) m_state.SelectRow(m_state.CurrentRow(), true);
}

void CGridPane::Deleting(const std::function<void()>& work)
{
    // Wait cursor and no repaints while the deletion runs; both are restored in reverse order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    work();
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void CGridPane::DeleteSelectedTests(bool permanent)
{
    // Captured by reference; the work runs before Deleting returns.
    Deleting([&] { m_deletion.DeleteSelectedTests(permanent); });
}

void CGridPane::DeleteTestRow(int row, bool permanent)
{
    Deleting([&] { m_deletion.DeleteTestRow(row, permanent); });
}

// --- sorting -----------------------------------------------------------------------------------

void CGridPane::Sorting(const std::function<void()>& work)
{
    // Unlike Deleting, painting stays on; only the wait cursor is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    work();
    QApplication::restoreOverrideCursor();
}

void CGridPane::OnSortTests()
{
    // Without a sort dialog function the command does nothing. An empty choice (cancelled) leaves
    // the order as it is.
    if (!m_sortDialog) return;
    const std::optional<SortChoice> choice = m_sortDialog(m_sort.Preset());
    if (choice) Sorting([&] { m_sort.SortByChoice(*choice); });
}

void CGridPane::OnHeaderClick(int column)
{
    // The sort receives the header's display text along with the column index.
    const std::string header = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    Sorting([&] { m_sort.OnHeaderClick(column, header); });
}

// --- display properties ----------------------------------------------------------------------

void CGridPane::ApplyDisplay(const GridDisplay& display)
{
    // Kept so the next display-properties dialog starts from what is shown.
    m_display = display;
    setShowGrid(display.gridLines);
    horizontalHeader()->setVisible(display.columnHeaders);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(QString::fromStdString(display.background)));
    pal.setColor(QPalette::Text, QColor(QString::fromStdString(display.text)));
    setPalette(pal);
    // The grid line colour is set through a style sheet; the two palette colours above do not
    // include it.
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(QString::fromStdString(display.lines)));
    viewport()->update();
}

void CGridPane::OnDisplayProperties()
{
    if (!m_displayDialog) return;
    // The dialog edits a copy; only OK takes it.
    const std::optional<std::pair<GridDisplay, bool>> edited = m_displayDialog(m_display);
    if (!edited) return;
    ApplyDisplay(edited->first);
    // Saved as the document's default only when the save-as-default box was ticked.
    if (edited->second) m_doc.SaveDefaultGridDisplay(edited->first);
}

// --- keys and mouse ----------------------------------------------------------------------------

void CGridPane::SelectWholeRows()
{
    // Widens each selected range to full rows: cells (3,2) to (5,4) become (3,0) to (5,last).
    QItemSelectionModel* selection = selectionModel();
    if (!selection || !selection->hasSelection()) return;
    const QItemSelection ranges = selection->selection();
    QItemSelection rows;
    const int last = m_model->columnCount() - 1;
    for (const QItemSelectionRange& range : ranges)
        rows.select(m_model->index(range.top(), 0), m_model->index(range.bottom(), last));
    // Already whole rows: nothing is reselected, so no further selectionChanged is raised.
    if (rows == ranges) return;
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
    viewport()->update();
}

void CGridPane::keyPressEvent(QKeyEvent* event)
{
    // Shift never extends a selection here: the keys it holds do nothing at all.
    if (event->modifiers() & Qt::ShiftModifier) {
        // Accepted so the key does not reach any parent widget either.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
    // Keyboard moves may leave single cells selected; they are widened to rows.
    SelectWholeRows();
}

void CGridPane::mousePressEvent(QMouseEvent* event)
{
    // Rows selected before the press are dragged; a press anywhere else starts a selection
    // that the drag extends over the rows it passes. The view would otherwise start a drag of
    // the row the press has just selected, and a drag could never select.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    const bool onSelectedRow = pressed.isValid() && selectionModel()->isRowSelected(pressed.row(), {});
    // A left press on an unselected row turns dragging off, so moving the mouse extends the
    // selection instead. Any other button, or a press on a selected row, keeps dragging on.
    setDragEnabled(event->button() != Qt::LeftButton || onSelectedRow);
    // Before the view handles the press, in which a drag of the rows may start: the tree then
    // knows the drag for one of tests.
    if (event->button() == Qt::LeftButton) SetGridDragMode(true);
    QTableView::mousePressEvent(event);
    // The picture column is the rows' header: a current cell there moves into the texts.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() == grid_col::kPicture) {
        ++m_following;
        // The state already has this row from the press, so m_following only keeps the column
        // change from being reported again.
        selectionModel()->setCurrentIndex(m_model->index(current.row(), grid_col::kFrom), QItemSelectionModel::NoUpdate);
        --m_following;
    }
}

void CGridPane::mouseReleaseEvent(QMouseEvent* event)
{
    // Widened before the base release handler finishes the selection gesture.
    SelectWholeRows();
    QTableView::mouseReleaseEvent(event);
    // Dragging is turned back on for the next press, whatever the last one turned off.
    setDragEnabled(true);
    if (event->button() == Qt::LeftButton) SetGridDragMode(false);
}

void CGridPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A test row opens its test sheet; the header and the space below the rows do nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        // The sheet shows the current test: the row clicked, even inside a selection the
        // press left alone.
        if (index.row() != currentIndex().row())
            selectionModel()->setCurrentIndex(m_model->index(index.row(), grid_col::kFrom),
                                              QItemSelectionModel::NoUpdate);
        // OnCommand has no case for kTestInfo, so it goes out through commandRequested.
        Dispatch(cmd::kTestInfo);
    }
    // Accepted without the base handler, so a double click does nothing more than open the sheet.
    event->accept();
}

std::vector<JobMenuItem> CGridPane::ContextMenuItems(const QPoint& pos) const
{
    GridMenuState state;
    const JobNode* current = m_tree.GetCurrentNode();
    state.hasCurrentJob = current != nullptr;
    state.inWastebasket = current && m_tree.IsInWastebasket(current);
    state.cursorOnRow = indexAt(pos).isValid();
    state.selectedRows = static_cast<int>(m_state.GetMarkedRows().size());
    state.clipboardHasTests = m_doc.ClipboardHasTests();
    // Only asked when there is a current job.
    state.currentJobHasTests = current && m_tree.NodeJobHasTests(current);
    return GridContextMenuItems(state);
}

void CGridPane::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click reaches the view through its viewport, in the viewport's coordinates; the
    // menu key reaches the view itself.
    const QPoint pos =
        event->reason() == QContextMenuEvent::Mouse ? event->pos() : viewport()->mapFrom(this, event->pos());
    const std::vector<JobMenuItem> items = ContextMenuItems(pos);
    // No menu is shown when there are no items.
    if (items.empty()) return;
    QMenu menu(this);
    menu.setObjectName("gridContextMenu");
    for (const JobMenuItem& item : items) {
        // A command of 0 marks a separator.
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(m_program.String(item.stringId)));
        action->setObjectName(QStringLiteral("command%1").arg(item.command));
        action->setEnabled(!item.grey);
        const CommandId command = item.command;
        // Menu choices take the same route as the popup's commands: Dispatch, then
        // commandRequested when the pane declines.
        connect(action, &QAction::triggered, this, [this, command] { Dispatch(command); });
    }
    // Centred on the cursor.
    const QPoint at = event->globalPos() - QPoint(menu.sizeHint().width() / 2, 0);
    menu.exec(at);
}

// --- drag and drop -----------------------------------------------------------------------------

void CGridPane::SetGridDragMode(bool on)
{
    // A job drag already under way keeps its mode; the grid drag flag is left alone.
    if (m_doc.GetDragMode() != DragMode::Jobs) m_doc.SetGridDrag(on);
}

// The view's own drag is replaced; the actions it offers are ignored and the drag is always a
// move.
void CGridPane::startDrag(Qt::DropActions) { StartTestDrag(); }

void CGridPane::StartTestDrag()
{
    // No drag starts without a selected row.
    if (m_state.GetSelectedRows().empty()) return;
    SetGridDragMode(true);
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeJobWindowDragData("tests"));
    // The drop has moved the tests; the drag loop takes the button's release away from the
    // grid, so the mode ends here.
    drag->exec(Qt::MoveAction);
    SetGridDragMode(false);
}

void CGridPane::dragEnterEvent(QDragEnterEvent* event)
{
    // Refused at the door: Qt then hands the grid neither moves nor a drop of this drag.
    if (IsJobWindowDrag(event)) SetGridDragMode(true);
    // Every drag is refused, including this window's own; only the drag mode is set.
    event->ignore();
}

// --- find ------------------------------------------------------------------------------------------

void CGridPane::OnFind()
{
    // Proposes the last find's text. The callback makes this pane the one the dialog searches.
    // `m_texts` may be unset, which gives a null language file.
    CFindDialog::Open(this, SharedFindState().text, [this](const std::string& text, bool down, bool matchCase) {
        OnFindNext(text, down, matchCase);
    }, m_texts ? m_texts() : nullptr);
}

void CGridPane::OnFindNext(const std::string& text, bool down, bool matchCase)
{
    // An empty grid stores nothing and does not beep.
    if (m_state.GetRowCount() == 0 || m_model->columnCount() == 0) return;
    // Stored for the next dialog and for FindNext, which reads the search from here.
    SharedFindState() = {text, matchCase, down};
    FindNext(true);
}

bool CGridPane::FindNext(bool beep)
{
    // The search starts from the current cell. With none, nothing is found and the pane beeps.
    const QModelIndex current = currentIndex();
    std::optional<GridCell> found;
    if (current.isValid()) {
        // Shows the find progress while the search runs.
        CLongOperation operation(m_findProgress);
        found = m_find.FindNext({current.row(), current.column()}, m_state.GetRowCount(), SharedFindState(),
                                [this](int row, int column) {
                                    // Cells are matched on the model's display text, the same text
                                    // the grid shows.
                                    return m_model->index(row, column).data().toString().toStdString();
                                },
                                operation);
    }
    if (!found) {
        if (beep)
            if (IUserInterface* ui = m_program.UserInterface()) ui->Beep(mb::kOk);
        return false;
    }
    const QModelIndex cell = m_model->index(found->row, found->column);
    // Moves the current cell only; the selection stays. currentChanged then passes the new row to
    // the state.
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    scrollTo(cell);
    return true;
}
