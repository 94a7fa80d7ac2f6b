// The document's print road: File Print takes the print scope from the grid, shows the print
// dialog, keeps its report type and summary flag in the application and prints or previews;
// the panes' Print Preview shows the report chosen last over the grid's scope.
#pragma once

struct PrintDialogData;
class CTessaraDoc;
class IPrintWindows;

// The application's report choice, which outlives every print.
struct ReportChoice {
    int* type = nullptr;
    bool* summary = nullptr;
};

class CPrintCommand {
public:
    CPrintCommand(CTessaraDoc& doc, IPrintWindows& windows, ReportChoice choice);

    // Command 57607.
    void OnPrint();
    // Keeps the dialog's choices (the scope is every test of the job unless the range is the
    // selection), then prints, or previews when `print` is false.
    void PrintTests(const PrintDialogData& dialog, bool print);
    void PreviewTests(const PrintDialogData& dialog) { PrintTests(dialog, false); }
    // Command 57609 of the job window's panes: the grid's selected tests, or every test of the
    // job when none is selected, as the last print's report type and summary show them.
    void OnFilePrintPreview();

private:
    CTessaraDoc& m_doc;
    IPrintWindows& m_windows;
    ReportChoice m_choice;
};
