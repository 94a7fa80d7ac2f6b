// The windows of printing as the document's print road reaches them: the print dialog, and
// the print or preview of the report the application chose last over the document's print
// scope. The reports' windows implement it; tests use a scripted fake.
#pragma once

struct PrintDialogData {
    // Grid rows are selected: the dialog offers the selected tests and opens at them.
    bool selection = false;
    // What the user chose; read after Print or Preview.
    int reportType = 0;     // 0 single line, 1 brief, 2 detailed
    bool summary = true;    // the job summary on page 1
    int printRange = 0;     // 2 the selected tests, 0 every test of the job
};

enum class PrintDialogEnd { Cancel, Print, Preview };

class IPrintWindows {
public:
    virtual ~IPrintWindows() = default;
    // The printer chosen in the dialog becomes the application's on Print and on Preview.
    virtual PrintDialogEnd RunPrintDialog(PrintDialogData& data) = 0;
    // The application's report type and summary flag, on its printer or in a preview window.
    virtual void PrintReport() = 0;
    virtual void PreviewReport() = 0;
};
