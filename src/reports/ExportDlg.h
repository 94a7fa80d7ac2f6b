// The export's save-file dialog as the command sees it: its preset, the scope it shows, and
// the decision which export a chosen name asks for. The window itself is Qt's file dialog
// (reports/ui/ExportFileDialog), reached through IReportWindows.
#pragma once
#include <string>

#include "seams/IReportWindows.h"

class IProgramServices;

enum ExportType : int { kExportText = 1, kExportCsv = 2, kExportUnknown = 3 };

class CExportDlg {
public:
    // `program` gives the extensions' texts; `scope` 1: every test of the job; 0: the grid's
    // selected tests.
    CExportDlg(IProgramServices& program, const std::string& filter, const std::string& defaultExtension,
               const std::string& fileName, int scope);

    // Shows the dialog; true for OK, with the chosen name and filter kept.
    bool DoModal(IReportWindows& windows);
    const std::string& GetPathName() const { return m_choice.path; }
    // The export type of the file name (not of its folders): its extension, upper-cased,
    // against strings 467 (text) and 468 (CSV); a name without one takes the chosen filter's
    // type, and its extension as the filter shows it ("csv"), appended to `path`. 1 text, 2 CSV,
    // 3 neither.
    int GetExportType(std::string& path) const;
    void SetFilterIndex(int index) { m_choice.filterIndex = index; }

    int m_nScope;

private:
    IProgramServices& m_program;
    ExportDialogRequest m_request;
    ExportDialogChoice m_choice;
};
