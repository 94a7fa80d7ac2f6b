/*
 * Hands the grid state's rows to Qt's view without copying them: the row count and every cell are
 * read from the row set at each call, so the view learns of a change only through the bracket
 * calls in the header or RowChanged. data picks what to show by column: column 0 gives only a
 * result icon and a background, and every other column gives a display text taken from the row's
 * string fields.
 */
#include "browse/ui/GridTableModel.h"

#include <QColor>

#include "browse/GridRowSet.h"
#include "browse/ui/JobPictures.h"

CGridTableModel::CGridTableModel(const CGridRowSet& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) {}

void CGridTableModel::SetHeaders(const std::array<QString, grid_col::kCount>& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, grid_col::kCount - 1);
}

void CGridTableModel::RowChanged(int row)
{
    // A notice for a row that is not there is dropped: with 5 rows, row 5 or -1 emits nothing.
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row, 0), index(row, grid_col::kCount - 1));
}

int CGridTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows; only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.Size());
}

int CGridTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_col::kCount; }

QVariant CGridTableModel::data(const QModelIndex& index, int role) const
{
    // The view may still ask for an index whose row has already gone from the row set, so the row
    // is checked against the set's size before At.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const GridRow& row = m_rows.At(static_cast<std::size_t>(index.row()));
    const int col = index.column();
    // Checked before the column, so the picture column is centred too.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (col == grid_col::kPicture) {
        if (role == Qt::DecorationRole) return ResultIcon(row.picture);
        if (role == Qt::BackgroundRole) return QColor(192, 192, 192);
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    // One entry per column, in column order; entry 0 is never read, because column 0 has already
    // returned above.
    const std::string* const texts[] = {nullptr,   &row.from, &row.to,   &row.length, &row.cable,
                                        &row.type, &row.date, &row.time, &row.key};
    return QString::fromStdString(*texts[col]);
}

QVariant CGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the column headers have texts; row headers get none.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= grid_col::kCount)
        return {};
    return m_headers[static_cast<std::size_t>(section)];
}

Qt::ItemFlags CGridTableModel::flags(const QModelIndex& index) const
{
    // Read-only rows: they can be selected and dragged, never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}
