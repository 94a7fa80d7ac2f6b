/*
 * Runs the simulated tester over a serial driver, identifies it, reads its memory and transfers
 * all of its tests under a newly made job "Building". The renames are applied to the simulator's
 * canned replies before it starts, so the tester sends the renamed names. The function then
 * returns the key of the renamed SITE job under Building.
 */
#include "SimulatorUpload.h"

#include <gtest/gtest.h>

#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "seams/IProgress.h"
#include "sim/HeldSimLine.h"
#include "sim/TesterSim.h"
#include "support/ReportFolder.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/TesterFixture.h"  // QuickTiming

namespace {
std::string Renamed(std::string text, const std::map<std::string, std::string>& renames)
{
    // Renames apply in map order, and each search resumes after the inserted text, so "T1"→"T1X"
    // turns "T1" into "T1X" once rather than looping.
    for (const auto& [from, to] : renames)
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    return text;
}
}  // namespace

std::string UploadSimulatorJob(ReportFolder& folder, const std::map<std::string, std::string>& renames)
{
    CTesterSim sim{SourceDir() + "/tests/fixtures/sim/quorvex-upload"};
    EXPECT_TRUE(sim.Ok());
    std::map<std::string, std::string> replies;
    // Keys and replies are both renamed, and the results go into a fresh map because map keys
    // cannot be changed in place.
    for (const auto& [key, reply] : sim.m_replies) replies[Renamed(key, renames)] = Renamed(reply, renames);
    sim.m_replies = replies;
    sim.Start();
    CSerialDriver driver(theGlobals, SerialDevicePaths{sim.DevicePath(), "/dev/korv-no-such-port", "", ""},
                         QuickTiming(), HeldSimOpener(sim));
    SerialSettings settings;
    settings.m_strBaud = "9600";
    settings.m_strPort = "COM1:";
    CNoProgress progress;
    CDocumentUploadTarget target{folder.doc};
    const std::string building = folder.MakeJob("Building", folder.rootKey);
    {
        // The instrument lives only in this block, so it is destroyed before sim.Stop().
        CQuorvex quorvex(theGlobals, &target, &driver, &settings,
                         InstrumentContext{&progress, nullptr, &folder.catalog, nullptr});
        std::string name, id, serial, version;
        EXPECT_EQ(quorvex.IdentifyWithSettings(name, id, serial, version), model::kQX2426);
        folder.doc.Upload().SetUploadJob(building);
        folder.doc.Upload().SelectJobNode(building, false);
        EXPECT_EQ(quorvex.ReadMemory(kUploadAll), 3);
        EXPECT_EQ(quorvex.TransferAll({building, "Building"}, kUploadAll), 3);
        EXPECT_TRUE(folder.doc.Durability().MakeDurable());  // as the upload ends: the tests get their Status
    }
    sim.Stop();
    return folder.ChildJob(building, Renamed("SITE", renames));
}
