/*
 * Builds the windows first and then the commands over them, following member order, and registers
 * four commands that are always enabled; the kept registrations hold them in the table for as long
 * as the runner lives.
 */
#include "tester/ui/TesterRunner.h"

#include <utility>

#include "seams/CommandIds.h"
#include "tester/TesterCommands.h"

CTesterRunner::CTesterRunner(TesterServices services, QWidget* owner)
    : m_windows(services.program, std::move(services.windows), owner),
      m_commands(std::make_unique<CTesterCommands>(services.program, *services.serialDriver, *services.instrument,
                                                   *services.settings, *services.profile, m_windows))
{
}

CTesterRunner::~CTesterRunner() = default;

void CTesterRunner::AddCommands(CCommandTable& table)
{
    auto always = [] { return CommandState{true, std::nullopt}; };
    CTesterCommands& c = *m_commands;
    // Each action captures the commands by reference; the registrations, the last member, are
    // destroyed before the commands they capture.
    m_registrations.push_back(table.Add(cmd::kSerialPort, always, [&c] { c.OnSerialPort(); }));
    m_registrations.push_back(table.Add(cmd::kFindTester, always, [&c] { c.OnFindTester(); }));
    m_registrations.push_back(table.Add(cmd::kTesterErase, always, [&c] { c.OnTesterErase(); }));
    m_registrations.push_back(table.Add(cmd::kTesterPack, always, [&c] { c.OnTesterPack(); }));
}
