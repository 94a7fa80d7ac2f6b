#include "reports/ui/PrintRunner.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "reports/TestView.h"
#include "reports/ui/PrintTestView.h"
#include "reports/ui/TessaraPrintDialog.h"
#include "seams/IProgress.h"

namespace {

struct ViewMode {
    int pages;  // as "PreviewPages" stores it
    QPrintPreviewWidget::ViewMode mode;
};
constexpr ViewMode kViewModes[] = {
    {1, QPrintPreviewWidget::SinglePageView},
    {2, QPrintPreviewWidget::FacingPagesView},
    {3, QPrintPreviewWidget::AllPagesView},
};

QPrintPreviewWidget::ViewMode ModeOf(int pages)
{
    if (pages <= 0) return QPrintPreviewWidget::SinglePageView;  // never stored
    for (const ViewMode& v : kViewModes)
        if (pages <= v.pages) return v.mode;
    return QPrintPreviewWidget::AllPagesView;
}

int PagesOf(QPrintPreviewWidget::ViewMode mode)
{
    for (const ViewMode& v : kViewModes)
        if (v.mode == mode) return v.pages;
    return 1;
}

}  // namespace

CPrintRunner::CPrintRunner(PrintServices services, CTessaraDoc& doc, QWidget* owner)
    : m_services(std::move(services)), m_pOwner(owner), m_scope(doc), m_command(m_scope, *this)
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
    CTessaraPrintDialog dialog(m_services.printer, selection, m_services.texts ? m_services.texts() : nullptr,
                               m_pOwner);
    if (dialog.exec() != QDialog::Accepted) return {};
    dialog.ApplyPrinterSelection();
    return {dialog.PreviewChosen() ? PrintDialogEnd::Preview : PrintDialogEnd::Print, dialog.Choice()};
}

unsigned CPrintRunner::Print(QPrinter& printer, const PrintChoice& choice)
{
    ReportContext context = m_services.context();
    context.kind = choice.kind;
    context.reportSummary = choice.summary;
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
    QPrintPreviewDialog preview(m_services.printer, m_pOwner);
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    if (widget && m_services.previewPages) widget->setViewMode(ModeOf(*m_services.previewPages));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, choice](QPrinter* printer) { Print(*printer, choice); });
    preview.exec();
    if (widget && m_services.previewPages) *m_services.previewPages = PagesOf(widget->viewMode());
}
