#include "reports/PrintCommand.h"

#include "core/TessaraDoc.h"
#include "seams/IPrintWindows.h"

namespace {
constexpr int kRangeSelection = 2;
}

CPrintCommand::CPrintCommand(CTessaraDoc& doc, IPrintWindows& windows, ReportChoice choice)
    : m_doc(doc), m_windows(windows), m_choice(choice)
{
}

void CPrintCommand::OnPrint()
{
    m_doc.FillReportSelection();
    PrintDialogData dialog;
    dialog.selection = !m_doc.m_arrSelectedRows.empty();
    dialog.printRange = dialog.selection ? kRangeSelection : 0;
    switch (m_windows.RunPrintDialog(dialog)) {
    case PrintDialogEnd::Print:
        PrintTests(dialog, true);
        break;
    case PrintDialogEnd::Preview:
        PreviewTests(dialog);
        break;
    case PrintDialogEnd::Cancel:
        break;
    }
}

void CPrintCommand::PrintTests(const PrintDialogData& dialog, bool print)
{
    if (m_choice.type) *m_choice.type = dialog.reportType;
    if (m_choice.summary) *m_choice.summary = dialog.summary;
    m_doc.m_bAllTests = dialog.printRange != kRangeSelection;
    if (print) m_windows.PrintReport();
    else m_windows.PreviewReport();
}

void CPrintCommand::OnFilePrintPreview()
{
    m_doc.FillReportSelection();
    m_windows.PreviewReport();
}
