// The test grid's view as the document asks it for what a view does: reload the rows for the
// tree's current job, move the selected tests away, show new labels and headers, take the
// display font. Its rows and selection are read from the grid's state (ITestGridState).
#pragma once
#include <string>

namespace grid_hint {
inline constexpr int kNoRedraw = 39;   // remove a row without redrawing: more follow
inline constexpr int kMovedTest = 40;  // a row removed after its test moved to another job
}  // namespace grid_hint

class IGridPane {
public:
    virtual ~IGridPane() = default;
    // Reloads the rows for the tree's current job; returns the number of rows.
    virtual int Refresh() = 0;
    virtual void SetColumnHeaders() = 0;
    virtual void SetCurrentRowLabels(const std::string& from, const std::string& to) = 0;
    // Moves the tests of the selected rows (the current row when none is selected) to the job,
    // and their rows leave the grid; answers the number of rows handled.
    virtual int MoveSelectedTestsToJob(const std::string& jobKey) = 0;
    // One row (0-based): its test moves to the job and the row leaves the grid.
    virtual void MoveTestToJob(int row, const std::string& jobKey) = 0;
    virtual void RemoveRowByKey(const std::string& key, int hint) = 0;
    virtual void ApplyFonts() = 0;
    // Deletes the tests of the selected rows (the current row when none is selected), into
    // the wastebasket or, `permanent`, for good; the clipboard's cut deletes for good.
    virtual void DeleteSelectedTests(bool permanent) = 0;
    // One row (0-based), as above.
    virtual void DeleteTestRow(int row, bool permanent) = 0;
};
