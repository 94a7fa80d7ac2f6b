#include "reports/ExportDlg.h"

#include "database/ProgramServices.h"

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
        const std::string extension = UpperAscii(path.substr(point + 1));
        if (extension == text) return kExportText;
        if (extension == csv) return kExportCsv;
        return kExportUnknown;
    }
    switch (m_choice.filterIndex) {
    case 0: path += "." + csv; return kExportCsv;
    case 1: path += "." + text; return kExportText;
    default: return kExportUnknown;
    }
}
