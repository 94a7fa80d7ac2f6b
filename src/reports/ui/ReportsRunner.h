// The reports' commands in the program's table: Page Setup and Header and Footer, both always
// offered. The shell owns the print settings and the application's printer and hands the
// runner what it needs.
#pragma once
#include <functional>
#include <vector>

#include "core/CommandTable.h"

class CLanguageFile;
class IProgramServices;
class QWidget;
struct PrintSettings;

struct ReportsServices {
    std::function<PrintSettings*()> printSettings;  // the application's; null before start-up
    std::function<int()> units;                     // UNITS_FEET or UNITS_METERS
    std::function<const CLanguageFile*()> texts;    // the current language file; null: English
    std::function<void()> applyPrinterSettings;     // the stored paper and orientation onto the printer
    IProgramServices& program;                      // the texts of the header and footer choices
};

class CReportsRunner {
public:
    // `owner` is the parent of the dialogs.
    CReportsRunner(ReportsServices services, QWidget* owner);
    CReportsRunner(const CReportsRunner&) = delete;
    CReportsRunner& operator=(const CReportsRunner&) = delete;

    // Puts the two commands in the table for as long as the runner lives.
    void AddCommands(CCommandTable& table);

    // The page-setup dialog over the print settings; on OK the choices are stored and the
    // paper and orientation put on the application's printer. Cancel changes nothing.
    void OnPageSetup();
    // The header and footer dialog over the print settings, which its OK writes.
    void OnHeaderFooter();

private:
    ReportsServices m_services;
    QWidget* m_pOwner;
    std::vector<CCommandTable::Registration> m_commands;
};
