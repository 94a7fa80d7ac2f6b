// The test grid as the document sees it: one row per test of the current job, each carrying
// the test's KeyNo in a hidden column.
#pragma once
#include <string>
#include <vector>

namespace grid_hint {
inline constexpr int kNoRedraw = 39;   // remove a row without redrawing: more follow
inline constexpr int kMovedTest = 40;  // a row removed after its test moved to another job
}  // namespace grid_hint

class IGridPane {
public:
    virtual ~IGridPane() = default;
    // Reloads the rows for the tree's current job; returns the number of rows.
    virtual int Refresh() = 0;
    virtual int GetRowCount() const = 0;
    virtual void SetColumnHeaders() = 0;
    // KeyNo of the current row; false when there is no current cell.
    virtual bool GetCurrentTestKey(std::string& key) const = 0;
    // KeyNos of the selected rows in row order; the current row counts when none is selected.
    virtual std::vector<std::string> GetSelectedTestKeys() const = 0;
    // KeyNo in the hidden key column of a row (0-based); empty for a row that is not there.
    virtual std::string GetRowKey(int row) const = 0;
    virtual void SetCurrentRowLabels(const std::string& from, const std::string& to) = 0;
    // Moves the tests of the selected rows (the current row when none is selected) to the job,
    // and their rows leave the grid; answers the number of rows handled.
    virtual int MoveSelectedTestsToJob(const std::string& jobKey) = 0;
    // One row (0-based): its test moves to the job and the row leaves the grid.
    virtual void MoveTestToJob(int row, const std::string& jobKey) = 0;
    virtual void RemoveRowByKey(const std::string& key, int hint) = 0;
    virtual void ApplyFonts() = 0;
};
