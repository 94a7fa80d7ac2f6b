// The test grid's state, owned by the job window: the rows of the current job's tests, the
// current row and the selected rows, in plain C++. The Qt table view and its model observe it and follow each change; the document,
// the reports and the export read it through ITestGridState.
//
// Invariants: the current row is a row of the grid or -1; the selection holds rows of the grid
// only, and a row that leaves takes its selection with it (the rows below move up with theirs).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "browse/GridRowSet.h"
#include "seams/ITestGridState.h"

// The source the grid's errors are logged under.
inline constexpr const char* kGridPaneSource = "GridPane";

// Told of every change; every notice has a default that ignores it. A reload, a removal or a
// reorder comes bracketed; the current row is told after the bracket closes.
class ITestGridObserver {
public:
    virtual ~ITestGridObserver() = default;
    virtual void BeginReload() {}
    virtual void EndReload() {}
    virtual void BeginRemoveRow(int /*row*/) {}
    virtual void EndRemoveRow() {}
    virtual void BeginReorder() {}
    virtual void EndReorder() {}
    virtual void RowChanged(int /*row*/) {}
    virtual void CurrentRowChanged(int /*row*/) {}
    virtual void SelectionChanged(int /*row*/) {}  // IsRowSelected holds the new state
};

class CTestGridState : public ITestGridState {
public:
    void AddObserver(ITestGridObserver* observer);
    void RemoveObserver(ITestGridObserver* observer);

    const CGridRowSet& Rows() const { return m_rows; }
    // Empties the rows and lets `load` fill them; nothing is then selected and the current row
    // is the first (none without rows). Answers what `load` answers.
    int Reload(const std::function<int(CGridRowSet&)>& load);
    // Removes one row; false for a row that is not there. The current row is then the one at
    // the same number, or the one above when the last row went.
    bool RemoveRow(int row);
    // The first row holding the key; -1 when none.
    int FindKey(const std::string& key) const { return m_rows.FindKey(key); }
    void SetLabels(int row, const std::string& from, const std::string& to);
    // Puts the rows in `order` (entry i names the row that becomes row i; a permutation of the
    // rows), with nothing selected; the current row keeps its number.
    void Reorder(std::vector<std::size_t> order);

    int CurrentRow() const { return m_current; }
    // -1, or a row that is not there, leaves no current row.
    void SetCurrentRow(int row);
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool select);
    void ClearSelection();

    int GetRowCount() const override { return static_cast<int>(m_rows.Size()); }
    std::string GetRowKey(int row) const override;
    bool GetCurrentTestKey(std::string& key) const override;
    std::vector<int> GetSelectedRows() const override;
    std::vector<int> GetMarkedRows() const override;
    std::vector<std::string> GetSelectedTestKeys() const override;

private:
    template <typename Notice>
    void Tell(Notice notice);

    CGridRowSet m_rows;
    std::vector<bool> m_selected;  // one per row
    int m_current = -1;
    std::vector<ITestGridObserver*> m_observers;
};
