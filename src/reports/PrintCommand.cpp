/*
 * Runs the print dialog on the grid's current selection and carries out its answer. Every print or
 * preview keeps its choice in m_last, and the panes' preview reuses that choice.
 */
#include "reports/PrintCommand.h"

#include "core/ReportScope.h"
#include "seams/IPrintWindows.h"

CPrintCommand::CPrintCommand(CReportScope& scope, IPrintWindows& windows) : m_scope(scope), m_windows(windows) {}

void CPrintCommand::OnPrint()
{
    // The grid selection is taken before the dialog opens, so the dialog sees the current scope.
    const PrintDialogAnswer answer = m_windows.RunPrintDialog(m_scope.TakeGridSelection());
    switch (answer.end) {
    case PrintDialogEnd::Print:
        PrintTests(answer.choice, true);
        break;
    case PrintDialogEnd::Preview:
        PrintTests(answer.choice, false);
        break;
    case PrintDialogEnd::Cancel:
        break;
    }
}

void CPrintCommand::PrintTests(const PrintChoice& choice, bool print)
{
    m_last = choice;
    // Any scope other than the selection marks the whole job.
    m_scope.SetWholeJob(choice.scope != PrintScope::Selection);
    if (print) m_windows.PrintReport(m_last);
    else m_windows.PreviewReport(m_last);
}

void CPrintCommand::OnFilePrintPreview()
{
    m_scope.TakeGridSelection();
    // The preview shows the grid's scope now, not the scope of the last print.
    PrintChoice choice = m_last;
    choice.file.clear();
    m_windows.PreviewReport(choice);
}
