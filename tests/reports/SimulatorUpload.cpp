#include "SimulatorUpload.h"

#include <gtest/gtest.h>

#include "core/SerialSettings.h"
#include "seams/IProgress.h"
#include "sim/TesterSim.h"
#include "support/ReportFolder.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/TesterFixture.h"  // QuickTiming

std::string UploadSimulatorJob(ReportFolder& folder)
{
    CTesterSim sim{SourceDir() + "/tests/fixtures/sim/quorvex-upload"};
    EXPECT_TRUE(sim.Ok());
    sim.Start();
    CSerialDriver driver(SerialDevicePaths{sim.DevicePath(), "/dev/korv-no-such-port", "", ""}, QuickTiming());
    SerialSettings settings;
    settings.m_strBaud = "9600";
    settings.m_strPort = "COM1:";
    CNoProgress progress;
    CDocumentUploadTarget target{folder.doc};
    const std::string building = folder.MakeJob("Building", folder.rootKey);
    {
        CQuorvex quorvex(&target, &driver, &settings, InstrumentContext{&progress, nullptr, &folder.catalog, nullptr});
        std::string name, id, serial, version;
        EXPECT_EQ(quorvex.IdentifyWithSettings(name, id, serial, version), model::kQX2426);
        folder.doc.SetUploadJob(building, "Building");
        folder.doc.SelectJobNode(building, false);
        EXPECT_EQ(quorvex.ReadMemory(kUploadAll), 3);
        EXPECT_EQ(quorvex.TransferAll({building, "Building"}, kUploadAll), 3);
    }
    sim.Stop();
    return folder.ChildJob(building, "SITE");
}
