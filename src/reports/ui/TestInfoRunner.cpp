/*
 * Registers the test information command as always enabled and, when it runs, opens the test
 * information dialog modally over the owner for the grid's current test.
 */
#include "reports/ui/TestInfoRunner.h"

#include <string>
#include <utility>

#include "reports/ui/TestInfoDialog.h"
#include "seams/CommandIds.h"

CTestInfoRunner::CTestInfoRunner(TestInfoServices services, QWidget* owner)
    : m_services(std::move(services)), m_pOwner(owner)
{
}

void CTestInfoRunner::AddCommands(CCommandTable& table)
{
    // The grid's rule has decided by the time the table reaches this entry.
    m_commands.push_back(table.Add(
        cmd::kTestInfo, [] { return CommandState{true, std::nullopt}; }, [this] { OnTestInfo(); }));
}

void CTestInfoRunner::OnTestInfo()
{
    std::string key;
    // If the key callback is missing, or it returns false, no dialog opens.
    if (!m_services.currentTestKey || !m_services.currentTestKey(key)) return;
    CTestInfoDialog dialog(m_services.context(), m_services.texts, m_services.help, key, m_pOwner);
    dialog.exec();
}
