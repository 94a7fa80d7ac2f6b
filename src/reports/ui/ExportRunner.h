// The export command of the open job window in the program's command table, with the windows
// it asks for: the save-file dialog, the text report dialog and the progress window.
#pragma once
#include <functional>
#include <memory>

#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"
#include "core/ReportScope.h"
#include "reports/ExportCommand.h"
#include "seams/IReportWindows.h"

class QWidget;

class CExportRunner : public IReportWindows {
public:
    // `program` gives the command its texts and user; `scope` is the job window's print scope
    // (not owned), which the command sets.
    CExportRunner(IProgramServices& program, CReportScope& scope, LanguageFileSource texts,
                  std::function<ReportContext()> context, std::function<int()> language, QWidget* owner);

    std::optional<ExportDialogChoice> RunExportDialog(const ExportDialogRequest& request) override;
    std::optional<TextReportChoice> RunTextReportDialog() override;
    std::unique_ptr<IProgress> MakeProgress(StringId captionId) override;

    // Puts the export command in the table for as long as the runner lives.
    void AddCommands(CCommandTable& table);
    CExportCommand& Command() { return m_command; }

    // Lets a test answer the dialog: called with it once it is shown and before it runs.
    std::function<void(class CExportFileDialog&)> m_onDialogShown;

private:
    LanguageFileSource m_texts;
    QWidget* m_pOwner;
    CExportCommand m_command;
    CCommandTable::Registration m_registration;
};
