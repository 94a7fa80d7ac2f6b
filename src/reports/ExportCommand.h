// The document's export command: the scope from the grid's selection, the save-file dialog,
// and the export the chosen name asks for. The shell hands it the windows and the report's
// surroundings; the report feature puts it in the command table.
#pragma once
#include <functional>

#include "platform/CodePage.h"
#include "reports/ReportContext.h"

class CReportScope;
class IProgramServices;
class IReportWindows;

// The code page export files are written in: cp932 when the database or the language is
// Japanese, else cp1252; a file holding a character that code page lacks is written in UTF-8
// instead (CExportFile).
CodePage ExportCodePage(CodePage database, int language);

class CExportCommand {
public:
    // `program` gives the texts and the user; `context` the report's surroundings at the time
    // of the export; `language` the language index of the settings.
    CExportCommand(IProgramServices& program, CReportScope& scope, IReportWindows& windows,
                   std::function<ReportContext()> context, std::function<int()> language);

    // A current job outside the wastebasket.
    bool IsEnabled() const;
    void OnExport();

private:
    // The surroundings with the scope the export took.
    ReportContext Context() const;

    IProgramServices& m_program;
    CReportScope& m_scope;
    IReportWindows& m_windows;
    std::function<ReportContext()> m_context;
    std::function<int()> m_language;
};
