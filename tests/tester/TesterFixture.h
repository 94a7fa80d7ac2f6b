// A simulated tester on a pseudo-terminal mapped to COM1, and a serial driver with short
// waits so that silence costs a fraction of a second.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "database/ProgramGlobals.h"
#include "sim/HeldSimLine.h"
#include "sim/QuickTiming.h"
#include "sim/TesterSim.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "tester/SerialDriver.h"

inline constexpr const char* kQuorvexIdentity = "DRAVONE QX2479 QX-0042 (1.310 B2) [SN12345]";

class TesterFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Ok());
        sim.m_identity = kQuorvexIdentity;
        sim.m_line = {19200, 0, 8, 'N', 1};
    }
    void TearDown() override
    {
        driver.reset();
        sim.Stop();
    }
    // Starts the simulator and makes a driver whose COM1 is the simulator and COM2 missing.
    void StartTester()
    {
        sim.Start();
        driver = std::make_unique<CSerialDriver>(
            theGlobals, SerialDevicePaths{sim.DevicePath(), "/dev/korv-no-such-port", "", ""}, timing, HeldSimOpener(sim));
    }
    // Opens COM1 at the simulator's line format.
    void OpenAtTesterFormat()
    {
        StartTester();
        ASSERT_EQ(driver->OpenPort(0), 0);
        ASSERT_EQ(driver->SetDataFormat(sim.m_line.baud, 'N', 8, 1), 0);
        ASSERT_EQ(driver->SetHandshake(sim.m_line.handshake, sim.m_line.handshake), 0);
    }
    std::vector<std::string> CommandTexts() const
    {
        std::vector<std::string> out;
        for (const SimCommand& c : sim.Commands()) out.push_back(c.text);
        return out;
    }

    CTesterSim sim;
    SerialTiming timing = QuickTiming();  // the driver's, as StartTester makes it
    FakeUserInterface ui;
    ScopedGlobals globals{{.userInterface = &ui}};
    std::unique_ptr<CSerialDriver> driver;
};
