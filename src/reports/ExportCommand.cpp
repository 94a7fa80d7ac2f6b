#include "reports/ExportCommand.h"

#include <filesystem>

#include "core/LanguageLibrary.h"
#include "core/ReportScope.h"
#include "database/ProgramGlobals.h"
#include "platform/TextFormat.h"
#include "reports/CSVReport.h"
#include "reports/ExportDlg.h"
#include "reports/TextReport.h"
#include "seams/IUserInterface.h"

CodePage ExportCodePage(CodePage database, int language)
{
    return database == CodePage::Cp932 || language == CLanguageLibrary::kJapanese ? CodePage::Cp932 : CodePage::Cp1252;
}

CExportCommand::CExportCommand(CReportScope& scope, IReportWindows& windows, std::function<ReportContext()> context,
                               std::function<int()> language)
    : m_scope(scope), m_windows(windows), m_context(std::move(context)), m_language(std::move(language))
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
    const std::string fileName = theGlobals.String(ids::kExportFileName);
    const std::string filter = theGlobals.String(ids::kExportFilter);
    m_scope.TakeGridSelection();
    if (m_scope.TestCount() < 1) {
        ShowMessage(theGlobals.m_pUserInterface, theGlobals.String(ids::kExportNoTests), mb::kIconExclamation);
        return;
    }
    CExportDlg dialog(filter, "", fileName, m_scope.WholeJob() ? 1 : 0);
    if (!dialog.DoModal(m_windows)) return;
    std::string path = dialog.GetPathName();
    if (path.empty()) return;

    const std::string typed = path;
    const int type = dialog.GetExportType(path);
    if (type != kExportCsv && type != kExportText) {
        ShowMessage(theGlobals.m_pUserInterface, theGlobals.String(ids::kExportUnknownType), mb::kIconInformation);
        return;
    }
    // The dialog asked about the name as typed; an extension added since needs its own question.
    std::error_code error;
    if (path != typed && std::filesystem::exists(path, error) &&
        ShowMessage(theGlobals.m_pUserInterface, FormatInserts(theGlobals.String(ids::kExportReplaceFile), {path}),
                    mb::kYesNo | mb::kIconExclamation | mb::kDefButton2) != mb::kIdYes)
        return;

    const CodePage cp = ExportCodePage(m_scope.TablesCodePage(), m_language());
    if (type == kExportText) {
        // The report is asked for before the file is made: Cancel leaves none behind.
        const std::optional<TextReportChoice> choice = m_windows.RunTextReportDialog();
        if (!choice) return;
        CTextReport report(Context(), path, cp, *choice, &m_windows);
        report.Run();
        return;
    }
    CCSVReport report(Context(), path, cp, &m_windows);
    report.Run();
}

ReportContext CExportCommand::Context() const
{
    ReportContext context = m_context();
    context.scope = &m_scope;
    return context;
}
