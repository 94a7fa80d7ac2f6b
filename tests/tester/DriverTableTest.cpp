// The driver table: which road an identified tester takes, the driver of that road, and a
// refusal for a tester no road serves. The application's table lends its QUORVEX driver to
// the text and memory-image roads and makes a TORVIK PRO driver per upload.
#include <gtest/gtest.h>

#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "tester/DriverTable.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"
#include "tester/UploadTesters.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/torvik/TorVikPro.h"

namespace {

// A driver that only says which road made it.
class RoadMarker : public IUploadDriver {
public:
    explicit RoadMarker(std::string road) : road(std::move(road)) {}
    void BeginSession() override {}
    int ReadMemory(UploadMode) override { return 0; }
    int TransferAll(const JobChoice&, UploadMode) override { return 0; }
    void EndSession() override {}
    bool UnrecognisedType() const override { return false; }
    int StoredCount() const override { return 0; }
    std::string road;
};

// What the table gave: the marker's road, or "refused".
std::string Given(const std::unique_ptr<IUploadDriver>& driver)
{
    if (!driver) return "refused";
    const auto* marker = dynamic_cast<const RoadMarker*>(driver.get());
    return marker ? marker->road : "another driver";
}

TEST(DriverFor, PicksTheRoadOfEachIdentity)
{
    ScopedTesterGlobals globals;
    DriverMakers textOnly;
    textOnly.quorvexText = [](const TesterIdentity&) { return std::make_unique<RoadMarker>("text"); };
    textOnly.torVikPro = [](const TesterIdentity& id) { return std::make_unique<RoadMarker>("line protocol of " + id.testerId); };
    DriverMakers withImages = textOnly;
    withImages.quorvexImage = [](const TesterIdentity& id) { return std::make_unique<RoadMarker>("images of " + id.testerId); };
    struct Case {
        const char* name;
        TesterIdentity identity;
        const DriverMakers& makers;
        const char* given;
    };
    const Case cases[] = {
        {"QuorvexOlderFirmware", {model::kQX2426, "QX2426", "SIM-7", "S-1", "1.200 A"}, textOnly, "text"},
        {"QX2731BelowItsThreshold", {model::kQX2731, "QX2731", "T", "S", "2.099 A"}, textOnly, "text"},
        {"ImageFirmwareWithoutItsDriver", {model::kQX2479, "QX2479", "T", "S", "1.310 B2) [SN1]"}, textOnly, "refused"},
        {"ImageFirmware", {model::kQX2479, "QX2479", "T", "S", "1.310 B2"}, withImages, "images of T"},
        {"QX2731ImageFirmware", {model::kQX2731, "QX2731", "T", "S", "2.100 A"}, withImages, "images of T"},
        {"TorVikPro", {model::kTorVikPro, "TORVIK PRO", "T", "S", "3.10, X"}, textOnly, "line protocol of T"},
        {"TorVikProWithoutItsDriver", {model::kTorVikPro, "TORVIK PRO", "T", "S", "3.10, X"}, DriverMakers{}, "refused"},
        {"QX2314IsNotUploadedFrom", {model::kQX2314, "QX2314", "T", "S", "1.000 A"}, textOnly, "refused"},
        {"NoTester", {model::kNone, "", "", "", ""}, textOnly, "refused"},
        {"FailedTesterIdQuery", {20700, "", "", "", ""}, textOnly, "refused"},
        {"TextRoadWithoutItsDriver", {model::kQX2426, "QX2426", "T", "S", "1.200 A"}, DriverMakers{}, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Given(DriverFor(c.identity, c.makers)), c.given);
    }
}

// The application's table: its QUORVEX driver, lent for the upload, talks the text protocol.
TEST(DriverFor, TheApplicationLendsItsQuorvexDriverToTheTextRoad)
{
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    FakeQuorvexTester tester;
    tester.mavAnswer = "0,0,0 MAV\r";
    CQuorvex quorvex(theGlobals, &doc, nullptr, nullptr, InstrumentContext{nullptr, nullptr, nullptr, &tester});
    SerialSettings settings;
    CUploadTesters testers(settings, nullptr, nullptr, nullptr);
    const TesterIdentity identity{model::kQX2479, "QX2479", "T", "S", "1.200 A", ""};
    EXPECT_EQ(testers.DriverFor(identity), nullptr) << "no driver for the open database yet";

    testers.SetQuorvex(&quorvex);
    std::unique_ptr<IUploadDriver> driver = testers.DriverFor(identity);
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->Session().byImage);
    EXPECT_EQ(driver->ReadMemory(kUploadAll), 0);
    EXPECT_EQ(tester.sent, std::vector<std::string>{"MAV"});
    driver.reset();
    EXPECT_EQ(quorvex.ReadMemory(kUploadAll), 0) << "the driver stays the application's";
}

// A TORVIK PRO gets a driver of its own for each upload, which knows the tester as the
// identification found it and speaks to it over the application's line.
TEST(DriverFor, TheApplicationMakesATorVikProDriverForEachUpload)
{
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    FakeTorVikProTester tester;
    tester.testerId = "from MEMORY?";
    CQuorvex quorvex(theGlobals, &doc, nullptr, nullptr, InstrumentContext{nullptr, nullptr, nullptr, &tester});
    SerialSettings settings;
    CUploadTesters testers(settings, nullptr, nullptr, nullptr);
    testers.SetQuorvex(&quorvex);
    const TesterIdentity identity{model::kTorVikPro, "TORVIK PRO", "TP-9", "S", "V2.1, 2003", ""};

    std::unique_ptr<IUploadDriver> first = testers.DriverFor(identity);
    std::unique_ptr<IUploadDriver> second = testers.DriverFor(identity);
    auto* driver = dynamic_cast<CTorVikPro*>(first.get());
    ASSERT_NE(driver, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(driver->Session().settleMs, 2500);
    EXPECT_EQ(driver->m_strModelName, "TORVIK PRO");
    tester.tests = {{"A1", "AUTOTEST", "05/08/18", "10:15:00", "P", ""}};
    EXPECT_EQ(driver->ReadMemory(kUploadAll), 1);
    EXPECT_EQ(driver->m_strTesterId, "TP-9") << "the identified id stays";
    EXPECT_EQ(tester.sent, (std::vector<std::string>{"MEMORY?", "CATALOG?"}));
}

// Image firmware: the lent driver runs the whole memory-image road in TransferAll, beginning
// with the margin-mark and memory queries; a tester holding nothing ends it there.
TEST(DriverFor, TheApplicationLendsItsQuorvexDriverToTheImageRoad)
{
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    FakeQuorvexTester tester;
    tester.fixedAnswers["SSS"] = "0\r";
    tester.mavAnswer = "0,0,0 MAV\r";
    CQuorvex quorvex(theGlobals, &doc, nullptr, nullptr, InstrumentContext{nullptr, nullptr, nullptr, &tester});
    SerialSettings settings;
    CUploadTesters testers(settings, nullptr, nullptr, nullptr);
    testers.SetQuorvex(&quorvex);
    std::unique_ptr<IUploadDriver> driver = testers.DriverFor({model::kQX2479, "QX2479", "T", "S", "1.300 A"});
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->Session().byImage);
    EXPECT_EQ(driver->TransferAll({"0000001", "Site"}, kUploadAll), 0);
    EXPECT_EQ(tester.sent, (std::vector<std::string>{"SSS", "MAV"}));
    EXPECT_EQ(quorvex.m_nMarginMarkFlag, 0);
}

TEST(IsImageUploadFirmware, FromTheModelsThreshold)
{
    struct Row {
        const char* version;
        int model;
        bool image;
    };
    const Row rows[] = {
        {"1.300 A", model::kQX2426, true},   {"1.300 A", model::kQX2479, true},
        {"1.309 A", model::kQX2479, true},   {"1.299 Z", model::kQX2479, false},
        {"1.310 B2) [SN1]", model::kQX2479, true}, {"V1.300 A", model::kQX2426, true},
        {"2.099 A", model::kQX2731, false},  {"2.100 A", model::kQX2731, true},
        {"1.900 A", model::kQX2731, false},  {"9.999 A", model::kTorVikPro, false},
        {"9.999 A", model::kQX2314, false},  {"1.300", model::kQX2479, false},  // no blank: no number
        {"", model::kQX2479, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsImageUploadFirmware(r.version, r.model), r.image) << r.version << " " << r.model;
}

}  // namespace
