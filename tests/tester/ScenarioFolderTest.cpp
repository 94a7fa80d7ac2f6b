// The simulator played from a scenario folder, as later upload tests and korvsim use it.
#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "sim/HeldSimLine.h"
#include "sim/QuorvexImageBuilder.h"
#include "database/StringHelpers.h"
#include "support/TestSupport.h"
#include "tester/Instrument.h"
#include "tester/TesterFixture.h"

TEST(ScenarioFolder, TesterAnswersFromItsFolder)
{
    // The simulator takes its settings and replies from this fixture folder; Ok() and LoadError()
    // report whether that load worked.
    CTesterSim sim(SourceDir() + "/tests/fixtures/sim/quorvex-text");
    ASSERT_TRUE(sim.Ok()) << sim.LoadError();
    sim.Start();
    // The driver's COM1 is the simulator's device, reached through HeldSimOpener, so port 0 is the
    // simulator's line.
    CSerialDriver driver(theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""}, QuickTiming(), HeldSimOpener(sim));
    SerialSettings settings;
    CInstrument instrument(theGlobals, nullptr, 2, &driver, &settings);
    std::string name, id, serial, version;
    // Identification at 9600 baud must give the model, id and serial number that the folder's
    // scenario sets.
    ASSERT_EQ(instrument.Identify(9600, 0, name, id, serial, version), model::kQX2426);
    EXPECT_EQ(id, "SIM-7");
    EXPECT_EQ(serial, "S-1001");

    struct Exchange {
        const char* command;
        const char* reply;
    };
    const Exchange exchanges[] = {
        {"MAV", "2,0,0 MAV\r"},
        {"JOB, ALL", "SITE,2,0,0,0\r"},
        {"JFL, SITE, ALL", "T1,CAT5E,03/14/2024,09:15,P,A\rT2,,03/14/2024,09:20,F,A\r"},
        {"FTX, SITE, T9, 8", "Huh?\r"},
    };
    // Each reply is compared byte for byte, carriage returns included, against what the folder
    // holds for that command.
    for (const Exchange& e : exchanges) {
        SCOPED_TRACE(e.command);
        std::string command = e.command;
        std::uint16_t status = 0;
        ASSERT_GT(driver.SendCommand(command, status), 0);
        MemoryFile file;
        ASSERT_GT(driver.ReceiveBlock(file, status, 25), 0);
        EXPECT_EQ(file.data, e.reply);
    }
}

TEST(ScenarioFolder, MissingOrBrokenScenarioIsReported)
{
    TempFolder dir;
    // An empty folder has no scenario.txt, so loading fails.
    EXPECT_FALSE(CTesterSim(dir.Path()).Ok());
    // The baud line alone loads, as the later test shows; the speed line makes this load fail, and
    // the error names that key.
    WriteFileText(dir.Path("scenario.txt"), "baud = 9600\nspeed = 3\n");
    CTesterSim sim(dir.Path());
    EXPECT_FALSE(sim.Ok());
    EXPECT_NE(sim.LoadError().find("speed"), std::string::npos);
}

TEST(ScenarioFolder, BuiltImagesAreServedFromTheFolder)
{
    CQuorvexImageBuilder images;
    SimFields cable;
    cable.Set("code", 310);
    images.Job(1, "SITE").Cable(cable).Custom(9, cable);
    TempFolder dir;
    WriteFileText(dir.Path("scenario.txt"), "baud = 9600\n");
    // The builder writes its images into the folder, and the simulator then serves them under the
    // keys SYM, SYC and SYCC.
    ASSERT_TRUE(images.WriteScenarioImages(dir.Path()));
    CTesterSim sim(dir.Path());
    ASSERT_TRUE(sim.Ok()) << sim.LoadError();
    EXPECT_EQ(sim.m_images, (std::map<std::string, std::string>{
                                {"SYM", images.TestImage()}, {"SYC", images.CableImage()}, {"SYCC", images.CustomImage()}}));
    // The custom image is 2400 bytes, although only slot 9 was filled.
    EXPECT_EQ(sim.m_images["SYCC"].size(), 2400u);
}
