// The test grid's rows and selection as the document, the reports and the export read them:
// one row per test of the current job, each with its test's KeyNo. The job window keeps them
// in plain data and its table view follows every change. Rows count from 0.
#pragma once
#include <string>
#include <vector>

class ITestGridState {
public:
    virtual ~ITestGridState() = default;
    virtual int GetRowCount() const = 0;
    // KeyNo of a row; empty for a row that is not there.
    virtual std::string GetRowKey(int row) const = 0;
    // KeyNo of the current row; false when there is none.
    virtual bool GetCurrentTestKey(std::string& key) const = 0;
    // The selected rows ascending; the current row alone when none is selected; none at all
    // without a current row.
    virtual std::vector<int> GetSelectedRows() const = 0;
    // The selected rows ascending, the current row not counting as a selection: what print and
    // export take as their scope (none: every test of the job).
    virtual std::vector<int> GetMarkedRows() const = 0;
    // KeyNos of GetSelectedRows, in that order.
    virtual std::vector<std::string> GetSelectedTestKeys() const = 0;
};
