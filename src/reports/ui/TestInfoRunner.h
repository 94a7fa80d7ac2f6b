// The test information command (32836) in the program's table: the grid decides when it is
// enabled and sends its double click through it; the runner opens the dialog, modal, for the
// grid's current test.
#pragma once
#include <functional>
#include <vector>

#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"
#include "reports/ReportContext.h"

class CTessaraDoc;
class IHelpContext;
class QWidget;

struct TestInfoServices {
    std::function<ReportContext()> context;  // the document, catalogue, unit and font now
    LanguageFileSource texts;
    IHelpContext* help = nullptr;  // the help window; null: none
};

class CTestInfoRunner {
public:
    // `owner` is the dialog's parent.
    CTestInfoRunner(TestInfoServices services, CTessaraDoc& doc, QWidget* owner);
    CTestInfoRunner(const CTestInfoRunner&) = delete;
    CTestInfoRunner& operator=(const CTestInfoRunner&) = delete;

    void AddCommands(CCommandTable& table);
    // The dialog of the current test; nothing without one.
    void OnTestInfo();

private:
    TestInfoServices m_services;
    CTessaraDoc& m_doc;
    QWidget* m_pOwner;
    std::vector<CCommandTable::Registration> m_commands;
};
