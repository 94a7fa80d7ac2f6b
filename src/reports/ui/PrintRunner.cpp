#include "reports/ui/PrintRunner.h"

#include <QPrinter>

#include "core/TessaraDoc.h"
#include "reports/TestView.h"
#include "reports/ui/PreviewDialog.h"
#include "reports/ui/PreviewPages.h"
#include "reports/ui/PrintTestView.h"
#include "reports/ui/TessaraPrintDialog.h"
#include "seams/IProgress.h"

namespace {

// The resolution the preview paints its pages at: sharp at twice a screen's size.
constexpr int kPreviewDpi = 144;

}  // namespace

CPrintRunner::CPrintRunner(PrintServices services, CTessaraDoc& doc, QWidget* owner)
    : m_services(std::move(services)), m_pOwner(owner), m_command(doc, *this, m_services.choice)
{
}

CPrintRunner::~CPrintRunner() = default;

void CPrintRunner::AddCommands(CCommandTable& table)
{
    const auto enabled = [] { return CommandState{true, std::nullopt}; };
    m_commands.push_back(table.Add(cmd::ID_FILE_PRINT, enabled, [this] { m_command.OnPrint(); }));
    m_commands.push_back(table.Add(cmd::ID_FILE_PRINT_PREVIEW, enabled, [this] { m_command.OnFilePrintPreview(); }));
}

PrintDialogEnd CPrintRunner::RunPrintDialog(PrintDialogData& data)
{
    CTessaraPrintDialog dialog(m_services.printer, data.selection, m_services.texts ? m_services.texts() : nullptr,
                               m_pOwner);
    if (dialog.exec() != QDialog::Accepted) return PrintDialogEnd::Cancel;
    dialog.ApplyPrinterSelection();
    data.reportType = dialog.GetReportOptions(&data.summary);
    data.printRange = dialog.GetPrintRange();
    return dialog.PreviewChosen() ? PrintDialogEnd::Preview : PrintDialogEnd::Print;
}

ReportContext CPrintRunner::Context() const
{
    ReportContext context = m_services.context();
    if (m_services.choice.type) context.reportType = *m_services.choice.type;
    if (m_services.choice.summary) context.reportSummary = *m_services.choice.summary;
    return context;
}

unsigned CPrintRunner::Print(QPrinter& printer)
{
    const ReportContext context = Context();
    // A fresh report for every run: a preview repainting after its own print never draws
    // through the report that print deleted.
    CTestView view(context);
    std::unique_ptr<IProgress> progress = m_services.makeProgress ? m_services.makeProgress() : nullptr;
    return PrintTestView(view, printer, context.units, progress.get());
}

void CPrintRunner::PrintReport()
{
    if (m_services.printer) Print(*m_services.printer);
}

void CPrintRunner::PreviewReport()
{
    if (!m_services.printer) return;
    // The pages are drawn as they are shown: the window opens at once whatever the job's size.
    CPreviewPages pages(Context(), *m_services.printer, kPreviewDpi);
    const int facing = m_services.previewPages && *m_services.previewPages >= 2 ? 2 : 1;
    CPreviewDialog preview(pages, facing, [this] { PrintReport(); }, m_pOwner);
    preview.exec();
    if (m_services.previewPages) *m_services.previewPages = preview.Facing();
}
