// A tester holding a retest: one cable run tested twice, a failure and, after the cable was
// terminated again, its pass. On every road that stores a tester's tests (the upload command
// against the simulated testers on each of their roads, and the import of record files), both
// tests are kept with all their rows, as python3-dbf reads them back, and a second upload of
// the same tester stores nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "seams/IUploadDialogs.h"
#include "sim/HeldSimLine.h"
#include "sim/QuickTiming.h"
#include "sim/QuorvexImageBuilder.h"
#include "sim/QuorvexImageScript.h"
#include "sim/QuorvexTextSim.h"
#include "sim/TesterSim.h"
#include "sim/TorVikProSim.h"
#include "support/DocumentFolder.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/IImportDialog.h"
#include "tester/ImportCommand.h"
#include "tester/TesterTestSupport.h"
#include "tester/UploadCommand.h"
#include "tester/UploadTesters.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/torvik/TorVikPro.h"

namespace {

// The upload and import dialogs, answered with the receiving job (and the folder of files).
class ChosenJob : public IUploadDialogs, public IImportDialog {
public:
    std::optional<UploadRequest> ShowUploadDialog(const std::string&) override
    {
        return UploadRequest{job, kUploadAll};
    }
    void SetWaitCursor(bool) override {}
    std::optional<ImportRequest> ShowImportDialog(const std::string&) override { return ImportRequest{folder, job}; }

    JobChoice job;
    std::string folder;
};

class RetestRoads;

// A road: the tester (or the folder of record files) set up to hold the retest, and what each
// of the two tests is stored with.
struct Road {
    const char* name;
    std::function<void(RetestRoads&)> holdRetest;
    bool import;
    const char* fromTo;  // as stored, "|" between
    const char* date;    // CCYYMMDD
    Strings times;     // the failed test's, then the retest's
    Strings results;
};

class RetestRoads : public testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Ok());
        sim.m_line = {9600, 0, 8, 'N', 1};
        settings.m_strPort = "COM1:";
        settings.m_strBaud = "9600";
        GetParam().holdRetest(*this);
        sim.Start();
        serial = std::make_unique<CSerialDriver>(theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""},
                                                 QuickTiming(), HeldSimOpener(sim));
        quorvex = std::make_unique<CQuorvex>(theGlobals, &target, serial.get(), &settings,
                                             InstrumentContext{testers.Progress(), nullptr, nullptr, nullptr});
        quorvex->m_imagePlaces.cacheFolder = [this] { return std::optional(cache.Path()); };
        quorvex->m_imagePlaces.freeBytes = [](const std::string&) { return std::optional<std::uint64_t>(1ull << 30); };
        testers.SetQuorvex(quorvex.get());

        building = folder.MakeJob("Building", folder.rootKey);
        dialogs.job = {building, "Building"};
        dialogs.folder = files.Path();
        folder.testCommand.reset();  // each upload is a command of its own, as the user runs it
        folder.tree.SetCurrentNode(folder.NodeOf(building));
    }
    void TearDown() override
    {
        quorvex.reset();
        serial.reset();
        sim.Stop();
    }

    // The road as the user runs it: the upload command, or the import command.
    void Run()
    {
        if (GetParam().import) {
            CImportCommand import(theGlobals, folder.doc, target, dialogs, quorvex.get(),
                                  [this] { return std::make_unique<CTorVikPro>(theGlobals, &target, serial.get(), &settings); },
                                  nullptr);
            import.OnImport();
        } else {
            CUploadCommand upload(theGlobals, folder.doc, dialogs, testers);
            upload.OnUpload();
        }
    }
    std::size_t Stored() { return folder.Keys(folder.doc.Tables().Get<UTests>()).size(); }
    std::size_t StoredResults() { return folder.Keys(folder.doc.Tables().Get<UResults>()).size(); }

public:
    DocumentFolder folder;
    CTesterSim sim;
    SerialSettings settings;
    std::unique_ptr<CSerialDriver> serial;
    CDocumentUploadTarget target{folder.doc};
    CUploadTesters testers{settings, nullptr, nullptr, nullptr};
    std::unique_ptr<CQuorvex> quorvex;
    ChosenJob dialogs;
    TempFolder files, cache;
    std::string building;
};

// A QUORVEX reply whose line 0 gives `result`.
std::string QuorvexReplyOf(const std::string& from, const std::string& result)
{
    std::string reply = QuorvexReply(from);
    reply.replace(reply.find(",,P\r"), 4, ",," + result + "\r");
    return reply;
}

void QuorvexText(RetestRoads& r)
{
    r.sim.m_identity = "DRAVONE QX2426 SIM-7 (1.200 A) [S-1001]";
    r.sim.m_lineEnd = "\r";
    InstallQuorvexText(r.sim, {{"SITE",
                                {{"A01", "CAT6", "03/05/2024", "10:00:01", "F", "A", QuorvexReplyOf("A01", "F")},
                                 {"A01", "CAT6", "03/05/2024", "10:40:00", "P", "A", QuorvexReplyOf("A01", "P")}}}});
}

void QuorvexImages(RetestRoads& r)
{
    r.sim.m_identity = "DRAVONE QX2479 QX-0042 (1.300 B2) [SN12345]";
    r.sim.m_replies["MAV"] = "2,0,0 MAV\r\n";
    r.sim.m_replies["SSS"] = "0\r\n";
    // The scenario's cable types; times count seconds from 1 January 1990.
    const std::string scenario = ReadFileText(SourceDir() + "/tests/fixtures/sim/quorvex-image/memory.txt");
    auto test = [](const char* seconds, int result) {
        return std::string("test\n  job = 1\n  seconds = ") + seconds +
               "\n  cableCode = 400\n  flags = 0x0005\n  nvp = 69 70 71 72\n  pairCodes = 0x12 0x36 0 0\n"
               "  from = \"A01\"\n  to = \"PANEL 7\"\n  wiremap.pins = 0 1 2 3 4 5 6 7 0\n"
               "  length.values = 452 450\n  result = " +
               std::to_string(result) + "\n";
    };
    const std::string memory = "job 1 SITE\n" + test("1078480801", 1) + test("1078483201", 0) +
                               scenario.substr(scenario.find("\ncable\n"));
    CQuorvexImageBuilder builder;
    std::string error;
    ASSERT_TRUE(BuildQuorvexImages(memory, builder, error)) << error;
    builder.Install(r.sim);
}

void TorVikPro(RetestRoads& r)
{
    r.sim.m_identity = "DRAVONE TORVIK PRO (V2.1, 2003) [TP9]";
    r.sim.m_testerId = "TP-0042";
    InstallTorVikPro(r.sim, {{{"A1", "AUTOTEST", "05/08/18", "10:15:00", "F", TorVikAutotestReply()},
                              {"A1", "AUTOTEST", "05/08/18", "11:40:00", "P", TorVikAutotestReply()}}});
}

// Two record files of a TORVIK PRO test, taken apart by their time and verdict.
void RecordFiles(RetestRoads& r)
{
    const std::string record = ReadFileText(SourceDir() + "/tests/fixtures/records/A1.KV");
    auto write = [&](const char* name, const char* time, const char* verdict) {
        std::string text = record;
        text.replace(text.find("10:11"), 5, time);
        text.replace(text.find("PASS,X\r\n"), 8, std::string(verdict) + ",X\r\n");
        std::ofstream(r.files.Path(name), std::ios::binary) << text;
    };
    write("a.KV", "10:15", "FAIL");
    write("b.KV", "11:40", "PASS");
}

TEST_P(RetestRoads, BothTestsOfACableRunAreStoredWholeAndASecondUploadStoresNothing)
{
    const Road& road = GetParam();
    Run();
    ASSERT_EQ(Stored(), 2u) << "the retest took the failed test's place";
    const std::size_t results = StoredResults();
    ASSERT_GT(results, 0u);

    Run();
    EXPECT_EQ(Stored(), 2u) << "the second upload stored a test again";
    EXPECT_EQ(StoredResults(), results);

    folder.CloseForPeer();
    Strings tests = StoredWholeTests(folder.dir.Path());
    ASSERT_EQ(tests.size(), 2u);
    std::sort(tests.begin(), tests.end());  // by their time: a folder's files are walked in no order
    const std::string rows = tests[0].substr(tests[0].rfind(' '));
    EXPECT_NE(rows, " 0/0/0");
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string stored =
            std::string(road.fromTo) + "|" + road.date + "|" + road.times[i] + "|C|" + road.results[i] + "|";
        EXPECT_EQ(tests[i].substr(0, stored.size()), stored) << tests[i];
        EXPECT_EQ(tests[i].substr(tests[i].rfind(' ')), rows) << "the tests' rows differ: " << tests[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoad, RetestRoads,
    testing::Values(
        // The text protocol fetches a test by its job and name: both transfers bring the
        // measurements the tester sends for that name, each stored with its own time.
        Road{"QuorvexText", QuorvexText, false, "A01|", "20240305", {"10:00:01", "10:40:00"}, {"F", "F"}},
        Road{"QuorvexImages", QuorvexImages, false, "A01|PANEL 7", "20240305", {"10:00:01", "10:40:01"}, {"F", "P"}},
        Road{"TorVikPro", TorVikPro, false, "A1|", "20050818", {"10:15:00", "11:40:00"}, {"F", "P"}},
        Road{"RecordFiles", RecordFiles, true, "A1|Patch 7", "20050818", {"10:15", "11:40"}, {"F", "P"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
