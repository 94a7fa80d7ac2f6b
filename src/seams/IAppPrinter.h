// The application's printer as the core sees it: the paper and orientation that every print
// and preview starts from. The shell keeps one for the whole run.
#pragma once
#include <string>

class IAppPrinter {
public:
    virtual ~IAppPrinter() = default;

    // A paper size by its printer code as the settings store it (1 letter, 9 A4, ...) and an
    // orientation (1 portrait, 2 landscape). A code the printer does not know leaves that
    // value as it was.
    virtual void SetPaperAndOrientation(int paperSize, int orientation) = 0;
    // The printer page setup chose, by its name: a queue the system knows, or "PDF" for a
    // PDF file. Any other name (a queue since removed, none chosen yet) leaves the printer
    // as it was.
    virtual void SelectPrinter(const std::string& name) = 0;
};
