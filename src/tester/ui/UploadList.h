// The list of a tester's tests in the pick dialog: one line per test, its tab-separated
// fields in columns under headings, several lines selectable at once.
#pragma once
#include <QStringList>
#include <QTreeWidget>
#include <string>
#include <vector>

class CUploadList : public QTreeWidget {
    Q_OBJECT
public:
    explicit CUploadList(QWidget* parent = nullptr);

    // The columns for rows holding up to `tabStops` tabs: one more than the tabs, each under
    // its heading of `headings` (none past their end).
    void SetColumnCount(int tabStops, const QStringList& headings);
    // Adds every row, then sizes each column to its widest text.
    void AddRows(const std::vector<std::string>& rows);
    // Adds one row, its fields split at the tabs; fields past the last column are joined to it.
    void AddRow(const std::string& row);

    // The rows as they were added, in list order.
    const std::vector<std::string>& Rows() const { return m_rows; }

private:
    std::vector<std::string> m_rows;
};
