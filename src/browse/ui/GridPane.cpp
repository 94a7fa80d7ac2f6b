#include "browse/ui/GridPane.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "browse/JobWindowDocument.h"
#include "browse/ui/GridTableModel.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"

namespace {
// Header text and set-up width (in average character widths) of each text column.
struct ColumnLook {
    int column;
    StringId header;
    int widthChars;
};
constexpr ColumnLook kColumns[] = {
    {grid_col::kFrom, ids::kGridHeaderFrom, 16},    {grid_col::kTo, ids::kGridHeaderTo, 16},
    {grid_col::kLength, ids::kGridHeaderLength, 12}, {grid_col::kCable, ids::kGridHeaderCable, 17},
    {grid_col::kType, ids::kGridHeaderType, 10},    {grid_col::kDate, ids::kGridHeaderDate, 14},
    {grid_col::kTime, ids::kGridHeaderTime, 12},
};
constexpr int kPictureWidth = 23;  // pixels
constexpr int kRowHeight = 24;     // pixels
}  // namespace

CGridPane::CGridPane(IJobWindowDocument& doc, ProgressFactory makeProgress, QWidget* parent)
    : QTableView(parent),
      m_doc(doc),
      m_makeProgress(std::move(makeProgress)),
      m_rows(&doc.RowKeys()),
      m_model(new CGridTableModel(m_rows, this))
{
    setObjectName("testGrid");
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setDragEnabled(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

CGridPane::~CGridPane()
{
    m_rows.SetRowKeys(nullptr);
    m_doc.SetGridPane(nullptr);
}

void CGridPane::OnInitialUpdate()
{
    SetColumnHeaders();
    ApplyFonts();
    const int w = fontMetrics().averageCharWidth();
    for (const ColumnLook& c : kColumns) setColumnWidth(c.column, c.widthChars * w);
    setColumnWidth(grid_col::kPicture, kPictureWidth);
    setColumnHidden(grid_col::kKey, true);
    m_doc.SetGridPane(this);
    Refresh();
}

void CGridPane::SetColumnHeaders()
{
    std::array<QString, grid_col::kCount> headers;
    for (const ColumnLook& c : kColumns)
        headers[static_cast<std::size_t>(c.column)] = QString::fromStdString(theGlobals.String(c.header));
    m_model->SetHeaders(headers);
}

void CGridPane::ApplyFonts()
{
    const JobWindowOptions& o = m_doc.Options();
    QFont font(QString::fromStdString(o.fontFace));
    font.setPointSize(o.fontPoints > 0 ? o.fontPoints : 8);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(o.fontWeight, 100, 900)));
    setFont(font);
    viewport()->update();
}

int CGridPane::Refresh()
{
    m_jobKey.clear();
    m_doc.GetCurrentJobKey(m_jobKey);
    clearSelection();
    m_model->BeginReload();
    const int loaded = LoadGridRows(m_doc, m_jobKey, m_doc.Options().units, m_rows, m_makeProgress);
    m_model->EndReload();
    UpdateTestCount();
    if (loaded > 0) setCurrentIndex(m_model->index(0, grid_col::kFrom));
    return loaded;
}

void CGridPane::UpdateTestCount() { m_doc.SetTestCount(static_cast<int>(m_rows.Size())); }

int CGridPane::GetRowCount() const { return static_cast<int>(m_rows.Size()); }

bool CGridPane::GetCurrentTestKey(std::string& key) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return false;
    key = GetRowKey(current.row());
    return true;
}

std::vector<int> CGridPane::SelectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.insert(index.row());
    if (rows.empty() && currentIndex().isValid()) rows.insert(currentIndex().row());
    return {rows.begin(), rows.end()};
}

std::vector<std::string> CGridPane::GetSelectedTestKeys() const
{
    std::vector<std::string> keys;
    for (int row : SelectedRows()) keys.push_back(GetRowKey(row));
    return keys;
}

std::string CGridPane::GetRowKey(int row) const
{
    if (row < 0 || row >= GetRowCount()) return {};
    return m_rows.At(static_cast<std::size_t>(row)).key;
}

void CGridPane::SetCurrentRowLabels(const std::string& from, const std::string& to)
{
    const QModelIndex current = currentIndex();
    if (current.isValid()) m_model->SetLabels(current.row(), QString::fromStdString(from), QString::fromStdString(to));
}

int CGridPane::MoveSelectedTestsToJob(const std::string& jobKey)
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    clearSelection();
    // From the last row up: removing a row never shifts one still to be moved.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) MoveTestToJob(*row, jobKey);
    if (!m_jobKey.empty() && !m_doc.JobHasTests(m_jobKey)) m_doc.UpdateCurrentNodePicture(false);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    return static_cast<int>(rows.size());
}

void CGridPane::MoveTestToJob(int row, const std::string& jobKey)
{
    const std::string key = GetRowKey(row);
    if (key.empty()) return;
    // A test whose write failed is still in this job, so its row stays.
    if (m_doc.MoveTest(key, jobKey)) RemoveRow(row, grid_hint::kMovedTest);
}

bool CGridPane::RemoveRow(int row, int hint)
{
    if (row < 0 || row >= GetRowCount()) return false;
    const bool last = row == GetRowCount() - 1;
    if (hint == grid_hint::kNoRedraw) setUpdatesEnabled(false);
    m_model->RemoveRow(row);
    UpdateTestCount();
    const int target = last ? row - 1 : row;
    if (target >= 0) setCurrentIndex(m_model->index(target, grid_col::kFrom));
    if (hint == grid_hint::kNoRedraw) setUpdatesEnabled(true);
    return true;
}

void CGridPane::RemoveRowByKey(const std::string& key, int hint)
{
    const int row = m_rows.FindKey(key);
    if (row >= 0) RemoveRow(row, hint);
}

bool CGridPane::ClearRows()
{
    clearSelection();
    m_model->BeginReload();
    m_rows.Clear();
    m_model->EndReload();
    UpdateTestCount();
    return true;
}
