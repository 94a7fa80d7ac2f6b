/*
 * Registers Page Setup and Header and Footer and runs each dialog over the shell's print settings.
 */
#include "reports/ui/ReportsRunner.h"

#include <QDialog>
#include <utility>

#include "core/PrintSettings.h"
#include "reports/ui/HeaderFooterDialog.h"
#include "reports/ui/PageSetupDialogWT.h"
#include "seams/CommandIds.h"

CReportsRunner::CReportsRunner(ReportsServices services, QWidget* owner)
    : m_services(std::move(services)), m_pOwner(owner)
{
}

void CReportsRunner::AddCommands(CCommandTable& table)
{
    // Both commands are enabled only while the print settings exist, and each handler checks
    // again.
    auto always = [this] { return CommandState{m_services.printSettings() != nullptr, std::nullopt}; };
    m_commands.push_back(table.Add(cmd::ID_FILE_PAGE_SETUP, always, [this] { OnPageSetup(); }));
    m_commands.push_back(table.Add(cmd::kHeaderFooter, always, [this] { OnHeaderFooter(); }));
}

void CReportsRunner::OnPageSetup()
{
    PrintSettings* settings = m_services.printSettings();
    if (!settings) return;
    CPageSetupDialogWT dialog(m_services.texts(), m_pOwner);
    // A failed load or Cancel returns before anything is written; the settings are read back
    // before the printer takes them.
    if (!dialog.LoadSettings(*settings, m_services.units()) || dialog.DoModal() != QDialog::Accepted) return;
    dialog.ReadBack(*settings);
    m_services.applyPrinterSettings();
}

void CReportsRunner::OnHeaderFooter()
{
    // Without settings no dialog is shown.
    if (PrintSettings* settings = m_services.printSettings()) {
        CHeaderFooterDialog dialog(m_services.program, *settings, m_services.texts(), m_pOwner);
        dialog.DoModal();
    }
}
