#include "reports/ui/PrintRunner.h"

#include <QPrinter>

#include <filesystem>
#include <system_error>

#include "reports/PrintFileName.h"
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

CPrintRunner::CPrintRunner(PrintServices services, CReportScope& scope, QWidget* owner)
    : m_services(std::move(services)), m_pOwner(owner), m_scope(scope), m_command(m_scope, *this)
{
}

CPrintRunner::~CPrintRunner() = default;

void CPrintRunner::AddCommands(CCommandTable& table)
{
    const auto enabled = [] { return CommandState{true, std::nullopt}; };
    m_commands.push_back(table.Add(cmd::ID_FILE_PRINT, enabled, [this] { m_command.OnPrint(); }));
    m_commands.push_back(table.Add(cmd::ID_FILE_PRINT_PREVIEW, enabled, [this] { m_command.OnFilePrintPreview(); }));
}

PrintDialogAnswer CPrintRunner::RunPrintDialog(bool selection)
{
    if (QPrinter* printer = m_services.printer; printer && !printer->outputFileName().isEmpty()) {
        const std::string next = NextPrintFileName(printer->outputFileName().toStdString(), [](const std::string& f) {
            std::error_code ignored;
            return std::filesystem::exists(f, ignored);
        });
        printer->setOutputFileName(QString::fromStdString(next));
    }
    CTessaraPrintDialog dialog(m_services.printer, selection, m_services.texts ? m_services.texts() : nullptr,
                               m_pOwner);
    if (dialog.exec() != QDialog::Accepted) return {};
    dialog.ApplyPrinterSelection();
    return {dialog.PreviewChosen() ? PrintDialogEnd::Preview : PrintDialogEnd::Print, dialog.Choice()};
}

ReportContext CPrintRunner::Context(const PrintChoice& choice) const
{
    ReportContext context = m_services.context();
    context.kind = choice.kind;
    context.reportSummary = choice.summary;
    context.scope = &m_scope;
    return context;
}

unsigned CPrintRunner::Print(QPrinter& printer, const PrintChoice& choice)
{
    const ReportContext context = Context(choice);
    // A fresh report for every run: a preview repainting after its own print never draws
    // through the report that print deleted.
    CTestView view(context);
    std::unique_ptr<IProgress> progress = m_services.makeProgress ? m_services.makeProgress() : nullptr;
    return PrintTestView(view, printer, context.units, progress.get());
}

void CPrintRunner::PrintReport(const PrintChoice& choice)
{
    if (!m_services.printer) return;
    QPrinter& printer = *m_services.printer;
    if (choice.copies > 0) printer.setCopyCount(choice.copies);
    if (!choice.file.empty()) printer.setOutputFileName(QString::fromStdString(choice.file));
    Print(printer, choice);
}

void CPrintRunner::PreviewReport(const PrintChoice& choice)
{
    if (!m_services.printer) return;
    // The pages are drawn as they are shown: the window opens at once whatever the job's size.
    const ReportContext context = Context(choice);
    CPreviewPages pages(context, *m_services.printer, kPreviewDpi);
    const int facing = m_services.previewPages && *m_services.previewPages >= 2 ? 2 : 1;
    // The preview prints on the printer as it stands now (the user may have changed it since).
    CPreviewDialog preview(context.program, pages, facing, [this, choice] { Print(*m_services.printer, choice); },
                           m_pOwner);
    preview.exec();
    if (m_services.previewPages) *m_services.previewPages = preview.Facing();
}
