// The list of a tester's tests in the pick dialog: one row per test, its tab-separated
// columns lined up, each column starting where the widest text of the one before it ends.
#pragma once
#include <QListWidget>
#include <string>
#include <vector>

class CUploadList : public QListWidget {
    Q_OBJECT
public:
    explicit CUploadList(QWidget* parent = nullptr);

    // Column positions for `count` tab stops, all 0.
    void SetColumnCount(int count);
    // Adds every row, then turns the column widths into the positions where columns begin.
    void AddRows(const std::vector<std::string>& rows);
    // Measures and adds one row.
    void AddRow(const std::string& row);

    // Where column n + 1 begins, in pixels from the row's left edge.
    const std::vector<int>& ColumnPositions() const { return m_positions; }
    int TextExtent() const { return m_extent; }

private:
    class Delegate;

    std::vector<int> m_positions;
    std::vector<std::string> m_rows;
    int m_extent = 0;
};
