// What the report commands ask of the windows: the export's save-file dialog, the text report
// dialog and a progress window. The shell implements it with Qt; tests with a scripted fake.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "seams/IProgress.h"
#include "seams/ReportKind.h"
#include "seams/StringIds.h"

// The save-file dialog's preset: the filter in the language files' "description|pattern|...||"
// form, the default extension, the file name shown at first, and the scope it shows (1 every
// test of the job, 0 the grid's selected tests).
struct ExportDialogRequest {
    std::string filter;
    std::string defaultExtension;
    std::string fileName;
    int scope = 1;
};

// The name chosen and the filter entry chosen with it (0 the first).
struct ExportDialogChoice {
    std::string path;
    int filterIndex = 0;
};

class IReportWindows {
public:
    virtual ~IReportWindows() = default;
    // The modal save-file dialog, which asks before its name replaces a file; nullopt for
    // Cancel.
    virtual std::optional<ExportDialogChoice> RunExportDialog(const ExportDialogRequest& request) = 0;
    // The modal text report dialog, opening at single line with the summary ticked; nullopt
    // for Cancel.
    virtual std::optional<TextReportChoice> RunTextReportDialog() = 0;
    // A modeless progress window captioned with string `captionId`; null when none can be made.
    virtual std::unique_ptr<IProgress> MakeProgress(StringId captionId) = 0;
};
