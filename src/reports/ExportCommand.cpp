/*
 * Carries out the export command. It first checks that a job can be exported, then takes the
 * grid's selection and refuses when there are no tests. It then shows the save dialog and works
 * out the export type, which may add an extension to the chosen name. The user is asked before an
 * existing file under that completed name is replaced. The text or CSV report then runs in the
 * code page ExportCodePage picks, with the command's scope added to the report context.
 */
#include "reports/ExportCommand.h"

#include <filesystem>

#include "core/LanguageLibrary.h"
#include "core/ReportScope.h"
#include "database/ProgramServices.h"
#include "platform/TextFormat.h"
#include "reports/CSVReport.h"
#include "reports/ExportDlg.h"
#include "reports/TextReport.h"
#include "seams/IUserInterface.h"

CodePage ExportCodePage(CodePage database, int language)
{
    // Either side being Japanese gives cp932; every other database code page or language gives
    // cp1252.
    return database == CodePage::Cp932 || language == CLanguageLibrary::kJapanese ? CodePage::Cp932 : CodePage::Cp1252;
}

CExportCommand::CExportCommand(IProgramServices& program, CReportScope& scope, IReportWindows& windows,
                               std::function<ReportContext()> context, std::function<int()> language)
    : m_program(program),
      m_scope(scope),
      m_windows(windows),
      m_context(std::move(context)),
      m_language(std::move(language))
{
}

bool CExportCommand::IsEnabled() const
{
    return m_scope.HasExportableJob();
}

void CExportCommand::OnExport()
{
    // The menu is disabled there already; a shortcut or a context menu must not get round it.
    if (!IsEnabled()) return;
    const std::string fileName = m_program.String(ids::kExportFileName);
    const std::string filter = m_program.String(ids::kExportFilter);
    // The selection is taken before counting, so the count and the dialog's scope match the grid
    // at this moment.
    m_scope.TakeGridSelection();
    if (m_scope.TestCount() < 1) {
        ShowMessage(m_program.UserInterface(), m_program.String(ids::kExportNoTests), mb::kIconExclamation);
        return;
    }
    // Scope 1 offers every test of the job and 0 the selected ones; the default extension is left
    // empty.
    CExportDlg dialog(m_program, filter, "", fileName, m_scope.WholeJob() ? 1 : 0);
    if (!dialog.DoModal(m_windows)) return;
    std::string path = dialog.GetPathName();
    // An OK with no name ends quietly, with no message.
    if (path.empty()) return;

    const std::string typed = path;
    // GetExportType may append an extension to `path`, so the name as typed is kept first for the
    // comparison below.
    const int type = dialog.GetExportType(path);
    if (type != kExportCsv && type != kExportText) {
        ShowMessage(m_program.UserInterface(), m_program.String(ids::kExportUnknownType), mb::kIconInformation);
        return;
    }
    // The dialog asked about the name as typed; an extension added since needs its own question.
    std::error_code error;
    // Only a completed name is asked about; if the existence check itself fails, the error code
    // reads as not existing and the export goes on without asking. No is the default button.
    if (path != typed && std::filesystem::exists(path, error) &&
        ShowMessage(m_program.UserInterface(), FormatInserts(m_program.String(ids::kExportReplaceFile), {path}),
                    mb::kYesNo | mb::kIconExclamation | mb::kDefButton2) != mb::kIdYes)
        return;

    // The language is read when the export runs, not when the command is made.
    const CodePage cp = ExportCodePage(m_scope.TablesCodePage(), m_language());
    if (type == kExportText) {
        // The report is asked for before the file is made: Cancel leaves none behind.
        const std::optional<TextReportChoice> choice = m_windows.RunTextReportDialog();
        if (!choice) return;
        CTextReport report(Context(), path, cp, *choice, &m_windows);
        report.Run();
        return;
    }
    // CSV needs no further choice, so its report is made straight away.
    CCSVReport report(Context(), path, cp, &m_windows);
    report.Run();
}

ReportContext CExportCommand::Context() const
{
    // The surroundings are fetched on every call, then this command's scope replaces whatever
    // scope they carried.
    ReportContext context = m_context();
    context.scope = &m_scope;
    return context;
}
