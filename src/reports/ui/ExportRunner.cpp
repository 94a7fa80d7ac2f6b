/*
 * Serves as the windows of the export command it holds. It constructs the command with a reference
 * to itself, and the command calls back here for the save dialog, the text report dialog and
 * progress windows. All of these open modally over the owner widget.
 */
#include "reports/ui/ExportRunner.h"

#include "core/ui/ProgressDialog.h"
#include "reports/ui/ExportFileDialog.h"
#include "reports/ui/TextReportDialog.h"
#include "seams/CommandIds.h"

// m_command is declared after m_texts and m_pOwner, so both are already set when the command
// receives *this.
CExportRunner::CExportRunner(IProgramServices& program, CReportScope& scope, LanguageFileSource texts,
                             std::function<ReportContext()> context, std::function<int()> language, QWidget* owner)
    : m_texts(std::move(texts)),
      m_pOwner(owner),
      m_command(program, scope, *this, std::move(context), std::move(language))
{
}

std::optional<ExportDialogChoice> CExportRunner::RunExportDialog(const ExportDialogRequest& request)
{
    // An empty text source passes null texts to the dialog.
    CExportFileDialog dialog(request, m_texts ? m_texts() : nullptr, m_pOwner);
    // The hook runs before exec, so it can set up or answer the dialog before it is shown.
    if (m_onDialogShown) m_onDialogShown(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

std::optional<TextReportChoice> CExportRunner::RunTextReportDialog()
{
    CTextReportDialog dialog(m_texts ? m_texts() : nullptr, m_pOwner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

std::unique_ptr<IProgress> CExportRunner::MakeProgress(StringId captionId)
{
    return std::make_unique<CProgressDialog>(m_pOwner, captionId, m_texts ? m_texts() : nullptr);
}

void CExportRunner::AddCommands(CCommandTable& table)
{
    // The command's enabled state comes from the command itself, and the second field stays empty.
    // Keeping the returned registration ties the table entry to the runner's lifetime.
    m_registration = table.Add(
        cmd::kExport, [this] { return CommandState{m_command.IsEnabled(), std::nullopt}; },
        [this] { m_command.OnExport(); });
}
