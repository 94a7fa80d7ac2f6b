#include "reports/PrintCommand.h"

#include "core/TessaraDoc.h"
#include "seams/IPrintWindows.h"

CPrintCommand::CPrintCommand(CTessaraDoc& doc, IPrintWindows& windows) : m_doc(doc), m_windows(windows) {}

void CPrintCommand::OnPrint()
{
    m_doc.FillReportSelection();
    const PrintDialogAnswer answer = m_windows.RunPrintDialog(!m_doc.m_arrSelectedRows.empty());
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
    m_doc.m_bAllTests = choice.scope != PrintScope::Selection;
    if (print) m_windows.PrintReport(m_last);
    else m_windows.PreviewReport(m_last);
}

void CPrintCommand::OnFilePrintPreview()
{
    m_doc.FillReportSelection();
    // The preview shows the grid's scope now, not the scope of the last print.
    PrintChoice choice = m_last;
    choice.file.clear();
    m_windows.PreviewReport(choice);
}
