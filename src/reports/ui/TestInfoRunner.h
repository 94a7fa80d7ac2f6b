// The test information command (32836) in the program's table: the grid decides when it is
// enabled and sends its double click through it; the runner opens the dialog, modal, for the
// grid's current test.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"
#include "reports/ReportContext.h"

class IHelpContext;
class QWidget;

struct TestInfoServices {
    std::function<ReportContext()> context;  // the document, catalogue, unit and font now
    LanguageFileSource texts;
    IHelpContext* help = nullptr;  // the help window; null: none
    std::function<bool(std::string& key)> currentTestKey;  // the grid's current test, if any
};

class CTestInfoRunner {
public:
    // `owner` is the dialog's parent.
    CTestInfoRunner(TestInfoServices services, QWidget* owner);
    CTestInfoRunner(const CTestInfoRunner&) = delete;
    CTestInfoRunner& operator=(const CTestInfoRunner&) = delete;

    void AddCommands(CCommandTable& table);
    // The dialog of the current test; nothing without one.
    void OnTestInfo();

private:
    TestInfoServices m_services;
    QWidget* m_pOwner;
    std::vector<CCommandTable::Registration> m_commands;
};
