// The application's printer: one QPrinter for the whole run, which every print and preview
// starts from and which page setup gives the stored paper and orientation. The shell owns
// it; the print road borrows it.
#pragma once
#include <memory>

#include "seams/IAppPrinter.h"

class QPrinter;

class CAppPrinter : public IAppPrinter {
public:
    CAppPrinter();
    ~CAppPrinter() override;
    CAppPrinter(const CAppPrinter&) = delete;
    CAppPrinter& operator=(const CAppPrinter&) = delete;

    // Orientation 1 portrait, 2 landscape; a paper code without a page size, or another
    // orientation, leaves that value as it was.
    void SetPaperAndOrientation(int paperSize, int orientation) override;
    void SelectPrinter(const std::string& name) override;

    // Made when first asked, for the system's default printer (or a PDF file where the
    // system has no printer), in the printer's high resolution.
    QPrinter& Printer();

    // The reports lay out their own margins from the page setup: a printer keeps only what it
    // cannot print on (also after the print dialog chose another printer).
    static void UseMinimumMargins(QPrinter& printer);

private:
    std::unique_ptr<QPrinter> m_pPrinter;
};
