/*
 * Wraps the export's save dialog. The constructor keeps the preset, DoModal shows it through
 * IReportWindows and keeps the choice, and GetExportType decides the export from the chosen path.
 * UpperAscii upper-cases ASCII letters only, leaving other bytes as they are.
 */
#include "reports/ExportDlg.h"

#include "database/ProgramServices.h"
#include "reports/FileDialogFilter.h"

namespace {

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

CExportDlg::CExportDlg(IProgramServices& program, const std::string& filter, const std::string& defaultExtension,
                       const std::string& fileName, int scope)
    : m_nScope(scope), m_program(program), m_request{filter, defaultExtension, fileName, scope}
{
}

bool CExportDlg::DoModal(IReportWindows& windows)
{
    // m_nScope is public and may change after construction, so it is copied into the request each
    // time the dialog is shown.
    m_request.scope = m_nScope;
    std::optional<ExportDialogChoice> choice = windows.RunExportDialog(m_request);
    if (!choice) return false;
    m_choice = *choice;
    return true;
}

int CExportDlg::GetExportType(std::string& path) const
{
    const std::string text = m_program.String(ids::kExtensionText);
    const std::string csv = m_program.String(ids::kExtensionCsv);
    // A point in a folder's name is no extension of the file.
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const std::size_t point = path.rfind('.');
    if (point != std::string::npos && point > nameStart) {
        // The extension is upper-cased but the two language strings are compared exactly as given,
        // so they match only when written in capitals.
        const std::string extension = UpperAscii(path.substr(point + 1));
        if (extension == text) return kExportText;
        if (extension == csv) return kExportCsv;
        return kExportUnknown;
    }
    // With no extension, filter 0 means CSV and filter 1 text; any other filter is unknown and
    // leaves the path unchanged.
    const int type = m_choice.filterIndex == 0 ? kExportCsv : m_choice.filterIndex == 1 ? kExportText : kExportUnknown;
    if (type == kExportUnknown) return type;
    // The extension as the chosen filter shows it ("*.csv"), else as the language file names it.
    std::string extension = FilterExtension(m_request.filter, m_choice.filterIndex);
    if (extension.empty()) extension = type == kExportCsv ? csv : text;
    // "/tmp/report" with filter 0 showing "*.csv" becomes "/tmp/report.csv".
    path += "." + extension;
    return type;
}
