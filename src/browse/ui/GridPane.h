// The right pane of the job window: the tests of the tree's current job, one read-only row
// each (result picture, From, To, length, cable, test type, date, time, and the hidden KeyNo),
// reloaded under a progress window whenever the current job changes. The rows, the current row
// and the selection are the grid state's; the table view follows the state and hands the
// user's clicks back to it. The document's test count follows every change of the rows.
#pragma once
#include <string>
#include <vector>

#include <QTableView>

#include "browse/GridLoader.h"
#include "browse/TestGridState.h"
#include "seams/IGridPane.h"

class CGridTableModel;
class IJobWindowDocument;

class CGridPane : public QTableView, public IGridPane, private ITestGridObserver {
    Q_OBJECT
public:
    // `makeProgress` makes the refresh's progress window (null: none). The state outlives the
    // pane.
    CGridPane(IJobWindowDocument& doc, CTestGridState& state, ProgressFactory makeProgress, QWidget* parent = nullptr);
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

    // Removes one row (0-based); false for a row that is not there. The current cell stays on
    // the same row number, or moves up when the last row went.
    bool RemoveRow(int row, int hint);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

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

    IJobWindowDocument& m_doc;
    CTestGridState& m_state;
    ProgressFactory m_makeProgress;
    std::string m_jobKey;  // the job whose tests the rows show, as of the last refresh
    CGridTableModel* m_model;
    // Above 0 while the view copies the state (or the model changes shape): what Qt reports
    // then is not the user's doing.
    int m_following = 0;
    // While the view hands the user's change to the state, whose notice it then ignores.
    bool m_handing = false;
};
