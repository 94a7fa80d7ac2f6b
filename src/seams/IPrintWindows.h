// The windows of printing as the document's print road reaches them: the print dialog, and
// the print or preview of a chosen report over the document's print scope. The reports'
// windows implement it; tests use a scripted fake.
#pragma once
#include "seams/ReportKind.h"

enum class PrintDialogEnd { Cancel, Print, Preview };

// How the print dialog closed and, after Print or Preview, what it chose.
struct PrintDialogAnswer {
    PrintDialogEnd end = PrintDialogEnd::Cancel;
    PrintChoice choice;
};

class IPrintWindows {
public:
    virtual ~IPrintWindows() = default;
    // The dialog offers the selected tests and opens at them when `selection` (grid rows are
    // selected). The printer chosen in it becomes the application's on Print and on Preview.
    virtual PrintDialogAnswer RunPrintDialog(bool selection) = 0;
    // The report of `choice`, on the application's printer or in a preview window.
    virtual void PrintReport(const PrintChoice& choice) = 0;
    virtual void PreviewReport(const PrintChoice& choice) = 0;
};
