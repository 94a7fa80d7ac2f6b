// The windows' hooks on a serial driver that outlives them, as one driver for the whole
// program does: while the hooks live every wait on the line runs their pump, and once they
// end the driver waits on its own and never calls into what went with them.
#include <gtest/gtest.h>

#include <QWidget>

#include "tester/CommCodes.h"
#include "tester/SerialDriver.h"
#include "tester/TesterFixture.h"
#include "tester/ui/SerialWindowHooks.h"

namespace {

using SerialWindowHooksTest = TesterFixture;

TEST_F(SerialWindowHooksTest, WaitsRunThePumpOnlyWhileTheHooksLive)
{
    timing.firstByteMs = 400;
    OpenAtTesterFormat();
    std::string text;
    std::uint16_t status = 0;
    int pumps = 0;
    {
        QWidget owner;
        CSerialWindowHooks hooks(*driver, &owner, [&pumps] { return ++pumps >= 3; });
        EXPECT_EQ(driver->ReadRaw(text, status, 60), comm::kCancelled) << "a stop from the pump ends the wait";
        EXPECT_EQ(pumps, 3);
    }
    EXPECT_EQ(driver->ReadRaw(text, status, 60), 0) << "silence, waited out to the end";
    EXPECT_EQ(pumps, 3) << "the pump of ended hooks was called";
}

}  // namespace
