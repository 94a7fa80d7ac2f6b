// The document's print road: File Print takes the print scope from the grid, shows the print
// dialog, keeps its choice and prints or previews; the panes' Print Preview shows the report
// chosen last over the grid's scope.
#pragma once
#include "seams/ReportKind.h"

class CReportScope;
class IPrintWindows;

class CPrintCommand {
public:
    CPrintCommand(CReportScope& scope, IPrintWindows& windows);

    // Command 57607.
    void OnPrint();
    // Keeps the choice (the scope is every test of the job unless it is the selection), then
    // prints, or previews when `print` is false.
    void PrintTests(const PrintChoice& choice, bool print);
    // Command 57609 of the job window's panes: the grid's selected tests, or every test of the
    // job when none is selected, as the last print's report kind and summary show them.
    void OnFilePrintPreview();

    // The choice of the last print or preview; before any, the single-line report without
    // the summary.
    const PrintChoice& LastChoice() const { return m_last; }

private:
    CReportScope& m_scope;
    IPrintWindows& m_windows;
    PrintChoice m_last;
};
