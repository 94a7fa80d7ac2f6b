// The print road's windows, scripted: the print dialog records whether it was offered the
// selection and answers as told; print and preview record the print scope and the choice
// they were handed.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/ReportScope.h"
#include "seams/IPrintWindows.h"

class FakePrintWindows : public IPrintWindows {
public:
    struct Run {
        bool print = false;  // false: a preview
        bool allTests = false;
        std::vector<int> selectedRows;
        PrintChoice choice;
    };
    explicit FakePrintWindows(const CReportScope& scope) : m_scope(scope) {}

    std::vector<bool> dialogs;  // whether each dialog was offered the selection
    PrintDialogAnswer answer;   // Cancel unless told
    std::vector<Run> runs;

    PrintDialogAnswer RunPrintDialog(bool selection) override
    {
        dialogs.push_back(selection);
        return answer;
    }
    void PrintReport(const PrintChoice& choice) override { Record(true, choice); }
    void PreviewReport(const PrintChoice& choice) override { Record(false, choice); }

private:
    void Record(bool print, const PrintChoice& choice)
    {
        runs.push_back({print, m_scope.WholeJob(), m_scope.Rows(), choice});
    }

    const CReportScope& m_scope;
};
