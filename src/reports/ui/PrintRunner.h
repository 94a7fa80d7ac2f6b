// Everything the open database needs to print and preview from the job window: the print
// road with its dialog, the printing of the chosen report onto the application's
// printer under a progress window, and the print preview, whose view mode follows
// "PreviewPages". File Print (57607) and Print Preview (57609) go into the command table for
// as long as the runner lives.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"
#include "core/ReportScope.h"
#include "reports/PrintCommand.h"
#include "reports/ReportContext.h"
#include "seams/IPrintWindows.h"

class IProgress;
class QPrinter;
class QWidget;

struct PrintServices {
    QPrinter* printer = nullptr;  // the application's, kept for the whole run
    // The reports' surroundings as they are now: the document, cable types, unit, font, page
    // settings. The report kind and summary come from the print's choice.
    std::function<ReportContext()> context;
    int* previewPages = nullptr;  // "PreviewPages": 1 one page, 2 facing pages, more every page
    LanguageFileSource texts;
    // The printing progress window; null: none is shown.
    std::function<std::unique_ptr<IProgress>()> makeProgress;
};

class CPrintRunner : public IPrintWindows {
public:
    // `scope` is the job window's print scope (not owned), which the commands set and every
    // report of the runner takes; `owner` is the parent of the dialogs.
    CPrintRunner(PrintServices services, CReportScope& scope, QWidget* owner);
    ~CPrintRunner() override;
    CPrintRunner(const CPrintRunner&) = delete;
    CPrintRunner& operator=(const CPrintRunner&) = delete;

    void AddCommands(CCommandTable& table);
    CPrintCommand& Command() { return m_command; }

    PrintDialogAnswer RunPrintDialog(bool selection) override;
    void PrintReport(const PrintChoice& choice) override;
    void PreviewReport(const PrintChoice& choice) override;

    // The pages of one run of the chosen report on `printer`.
    unsigned Print(QPrinter& printer, const PrintChoice& choice);

private:
    // The reports' surroundings with the print's report kind and summary.
    ReportContext Context(const PrintChoice& choice) const;

    PrintServices m_services;
    QWidget* m_pOwner;
    CReportScope& m_scope;
    CPrintCommand m_command;
    std::vector<CCommandTable::Registration> m_commands;
};
