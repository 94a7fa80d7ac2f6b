// The test grid as a Qt model over the grid state's rows: column 0 the result picture, then
// From, To, length, cable, test type, date, time, and the KeyNo in the last column, which the
// view hides. Texts are plain display texts; nothing is rendered as markup.
#pragma once
#include <array>

#include <QAbstractTableModel>
#include <QString>

#include "browse/GridRow.h"

class CGridRowSet;

class CGridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The rows change only inside the brackets below, which the grid's view calls as the grid's
    // state tells it of each change.
    explicit CGridTableModel(const CGridRowSet& rows, QObject* parent = nullptr);

    // Header texts by column; column 0 and the key column have none.
    void SetHeaders(const std::array<QString, grid_col::kCount>& headers);
    void BeginReload() { beginResetModel(); }
    void EndReload() { endResetModel(); }
    void BeginRemoveRow(int row) { beginRemoveRows({}, row, row); }
    void EndRemoveRow() { endRemoveRows(); }
    // The same rows in another order.
    void BeginReorder() { emit layoutAboutToBeChanged(); }
    void EndReorder() { emit layoutChanged(); }
    void RowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const CGridRowSet& m_rows;
    std::array<QString, grid_col::kCount> m_headers;
};
