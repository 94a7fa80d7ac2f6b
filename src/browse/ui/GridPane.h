// The right pane of the job window: the tests of the tree's current job, one read-only row
// each (result picture, From, To, length, cable, test type, date, time, and the hidden KeyNo),
// reloaded under a progress window whenever the current job changes. The document's row keys
// and test count follow every change of the rows.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QTableView>

#include "browse/GridLoader.h"
#include "browse/GridRowSet.h"
#include "seams/IGridPane.h"

class CGridTableModel;
class IJobWindowDocument;

class CGridPane : public QTableView, public IGridPane {
    Q_OBJECT
public:
    // `makeProgress` makes the refresh's progress window (null: none).
    CGridPane(IJobWindowDocument& doc, ProgressFactory makeProgress, QWidget* parent = nullptr);
    ~CGridPane() override;

    // Columns, headers, fonts; registers with the document; loads the current job's tests.
    void OnInitialUpdate();

    int Refresh() override;
    int GetRowCount() const override;
    void SetColumnHeaders() override;
    bool GetCurrentTestKey(std::string& key) const override;
    std::vector<std::string> GetSelectedTestKeys() const override;
    std::string GetRowKey(int row) const override;
    void SetCurrentRowLabels(const std::string& from, const std::string& to) override;
    int MoveSelectedTestsToJob(const std::string& jobKey) override;
    void MoveTestToJob(int row, const std::string& jobKey) override;
    void RemoveRowByKey(const std::string& key, int hint) override;
    void ApplyFonts() override;

    // Removes one row (0-based); false for a row that is not there. The current cell stays on
    // the same row number, or moves up when the last row went.
    bool RemoveRow(int row, int hint);
    bool ClearRows();

private:
    // Selected rows ascending without repeats; the current row when none is selected.
    std::vector<int> SelectedRows() const;
    void UpdateTestCount();

    IJobWindowDocument& m_doc;
    ProgressFactory m_makeProgress;
    std::string m_jobKey;  // the job whose tests the rows show, as of the last refresh
    CGridRowSet m_rows;
    CGridTableModel* m_model;
};
