// The print dialog: Qt's own (the user's CUPS printers and printing to a PDF file) with a tab
// of ours for the report type, the job summary, the tests to print and Preview. Qt's page
// ranges are off: a report has no page numbers to choose. It opens in the same state every
// time: single line, the summary checked, the selected tests only when grid rows are selected.
#pragma once
#include <QPrintDialog>

#include "seams/ReportKind.h"

class CLanguageFile;
class QButtonGroup;
class QCheckBox;

class CTessaraPrintDialog : public QPrintDialog {
    Q_OBJECT
public:
    // `printer` is the application's: Qt writes the printer chosen into it when the dialog
    // closes with Print or Preview. `selection`: grid rows are selected.
    CTessaraPrintDialog(QPrinter* printer, bool selection, const CLanguageFile* texts, QWidget* parent);

    // After Print or Preview: Qt has written the printer chosen into the application's
    // printer; it keeps only its own minimum margins, as the reports lay out their own.
    void ApplyPrinterSelection();
    // The report kind, scope and summary flag chosen, with the copies and the output file of
    // the printer chosen.
    PrintChoice Choice() const;
    // True when the dialog was closed by Preview rather than Print.
    bool PreviewChosen() const { return m_bPreview; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnReportKind(int id);
    void OnPrintRange(int id);
    void OnPreview();

    ReportKind m_kind = ReportKind::SingleLine;
    bool m_bSummary = true;
    PrintScope m_scope = PrintScope::Job;
    bool m_bPreview = false;
    bool m_bExpanded = false;
    QButtonGroup* m_pTypes;
    QButtonGroup* m_pRanges;
    QCheckBox* m_pSummary;
};
