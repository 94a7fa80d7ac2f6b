// Working records written as transfer text, read back by the QUORVEX reply parsers and
// stored by the writer through the fake document: the rows are what a tester's own reply of
// the same test would give. The expected rows are written by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "database/ProgramGlobals.h"
#include "sim/QuorvexImageBuilder.h"
#include "support/TestSupport.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"
#include "tester/quorvex/Quorvex.h"

namespace {

// Cable image fields for the simulator builder. Every curve holds 13 points, and every limit is in
// tenths, so 611 stands for "61.1". Code, type and allowance vary by case, and CatFiveRow gives
// the row these fields produce.
SimFields AllowanceCableFields(int code, int type, int allowance)
{
    SimFields c;
    c.Set("code", code).Set("type", type).Set("nearAdaptor", 100).Set("farAdaptor", 100).SetText("name", "CAT 5E UTP")
        .Set("acr.table", {611, 491, 421, 371, 321, 261, 211, 161, 111, 71, 61, 51, 41}).Set("acr.value", 61)
        .Set("acr.model", 3)
        .Set("attenuation.table", {21, 41, 58, 66, 83, 96, 118, 136, 152, 178, 240, 300, 330})
        .Set("attenuation.referenceLength", 100).Set("attenuation.model", 4).Set("attenuation.value", 240)
        .Set("capacitance", 560).Set("delay", 5550).Set("skew", 500).Set("impedanceUpper", 1150).Set("impedanceLower", 850)
        .Set("lengthUpper", 1000).Set("loopResistance", 250).Set("module", 7).Set("pinout", 3)
        .Set("returnLoss.table", {190, 180, 170, 160, 150, 140, 130, 120, 110, 100, 100, 90, 80})
        .Set("returnLoss.value", 100).Set("returnLoss.model", 4).Set("frequencies", {100, 1, 100, 1, 100})
        .Set("elfext.table", {-153, -120, -100, -80, -60, -40, -20, 0, 20, 40, 174, 180, 190}).Set("elfext.value", 174)
        .Set("elfext.model", 5)
        .Set("next.table", {653, 563, 532, 503, 473, 443, 413, 383, 353, 323, 300, 280, 260}).Set("next.value", 300)
        .Set("next.model", 5).Set("info", 2).Set("allowance", allowance);
    return c;
}

// The fields of one test image: job 1 and cable code `code`. Pair codes 0x12 and 0x36 are stored
// as "1,2" and "3,6", NVPs 69 to 72 as "0.69" to "0.72", and batteries in hundredths, so 912 gives
// "9.12".
SimImageTest TestFields(const std::string& from, int code)
{
    SimImageTest t;
    t.fields.Set("job", 1).Set("cableCode", code).Set("nearAdaptor", 100).Set("farAdaptor", 200)
        .Set("pairCodes", {0x12, 0x36, 0, 0}).Set("nvp", {69, 70, 71, 72}).SetText("from", from).SetText("to", "PANEL 7")
        .SetText("operator", "ANN").Set("farSerial", 123456).Set("nearBattery", 912).Set("farBattery", 887);
    return t;
}

// The Cable row of a code-400 cable of type 1300 ("Cat 5e Channel" in the catalogue), with
// pairs 1 and 2, as lines 5 to 8 give it with `points` points per curve.
CCableRecord CatFiveRow(int points, const std::string& allowance)
{
    // Keeps the first `points` values: 11 ends the NEXT curve at "30.0", while 13 also takes
    // "28.0" and "26.0".
    auto curve = [points](std::initializer_list<const char*> values) {
        std::string out;
        int n = 0;
        for (const char* v : values) {
            if (n == points) break;
            out += (n++ ? "," : "") + std::string(v);
        }
        return out;
    };
    // Pinout, info and module come out as the numbers the image holds ("3", "2" and "7"), not as
    // names.
    CCableRecord c{};
    c[cable_el::kKeyNo] = "0000001";
    c[cable_el::kName] = "Cat 5e Channel";
    c[cable_el::kType] = "CAT5E";
    c[cable_el::kSubType] = "T";
    c[cable_el::kStandard] = "TIA-568-B.2";
    c[cable_el::kNvp1] = "0.69";
    c[cable_el::kNvp2] = "0.70";
    c[cable_el::kNvp3] = "0.71";
    c[cable_el::kNvp4] = "0.72";
    c[cable_el::kPairA] = "1,2";
    c[cable_el::kPairB] = "3,6";
    c[cable_el::kOhmsLmt] = "25.0";
    c[cable_el::kLoLngthLmt] = "0.0";
    c[cable_el::kHiLngthLmt] = "100.0";
    c[cable_el::kCapLmt] = "56.0";
    c[cable_el::kLoImpLmt] = "85.0";
    c[cable_el::kHiImpLmt] = "115.0";
    c[cable_el::kNEXTModel] = "B";
    c[cable_el::kNEXTLmt] = "30.0";
    c[cable_el::kNextList] = curve({"65.3", "56.3", "53.2", "50.3", "47.3", "44.3", "41.3", "38.3", "35.3", "32.3", "30.0", "28.0", "26.0"});
    c[cable_el::kAttenModel] = "C";
    c[cable_el::kAttenLngth] = "100";
    c[cable_el::kAttenLmt] = "24.0";
    c[cable_el::kAttenList] = curve({"2.1", "4.1", "5.8", "6.6", "8.3", "9.6", "11.8", "13.6", "15.2", "17.8", "24.0", "30.0", "33.0"});
    c[cable_el::kScnStrtFrq] = "1";
    c[cable_el::kScnStpFrq] = "100";
    c[cable_el::kGrdStrtFrq] = "1";
    c[cable_el::kGrdStpFrq] = "100";
    c[cable_el::kRLLmt] = "10.0";
    c[cable_el::kRLList] = curve({"19.0", "18.0", "17.0", "16.0", "15.0", "14.0", "13.0", "12.0", "11.0", "10.0", "10.0", "9.0", "8.0"});
    c[cable_el::kRLModel] = "C";
    c[cable_el::kFEXTLmt] = "17.4";
    c[cable_el::kFEXTModel] = "B";
    c[cable_el::kFextList] = curve({"-15.3", "-12.0", "-10.0", "-8.0", "-6.0", "-4.0", "-2.0", "0.0", "2.0", "4.0", "17.4", "18.0", "19.0"});
    c[cable_el::kSkewLimit] = "50.0";
    c[cable_el::kDlyLmt] = "555.0";
    c[cable_el::kPinout] = "3";
    c[cable_el::kAcrList] = curve({"61.1", "49.1", "42.1", "37.1", "32.1", "26.1", "21.1", "16.1", "11.1", "7.1", "6.1", "5.1", "4.1"});
    c[cable_el::kACRLmt] = "6.1";
    c[cable_el::kACRModel] = "X";
    c[cable_el::kInfo] = "2";
    c[cable_el::kNEAdaptor] = "100";
    c[cable_el::kModuleCode] = "7";
    c[cable_el::kAllowance] = allowance;
    c[cable_el::kBandWidth] = "100";
    return c;
}

// A Test row holding only what these cases set; every other element stays empty.
CTestRecord TestRecord(const std::string& from, const std::string& result, const std::string& tests)
{
    CTestRecord t{};
    t[test_el::kKeyNo] = "0000001";
    t[test_el::kFrom] = from;
    t[test_el::kTo] = "PANEL 7";
    t[test_el::kTests] = tests;
    t[test_el::kResult] = result;
    t[test_el::kOperator] = "ANN";
    t[test_el::kFESerialNo] = "123456";
    t[test_el::kNEBattVolt] = "9.12";
    t[test_el::kFEBattVolt] = "8.87";
    t[test_el::kCableKey] = "0000001";
    return t;
}

std::vector<CSubTestRecord> SubTestRows(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    std::vector<CSubTestRecord> out;
    int key = 0;
    for (const auto& [name, result] : rows) {
        CSubTestRecord s{};
        std::string k = std::to_string(++key);
        // Keys are padded with zeros to seven digits, so the third row gets "0000003".
        s[subtest_el::kKeyNo] = std::string(7 - k.size(), '0') + k;
        s[subtest_el::kParent] = "0000001";
        s[subtest_el::kName] = name;
        s[subtest_el::kType] = "K";
        s[subtest_el::kResult] = result;
        out.push_back(s);
    }
    return out;
}

// One round-trip case: the images to build, the model to read them as, and the rows the writer
// must give.
struct RoundTrip {
    const char* name;
    const char* model;
    std::function<void(CQuorvexImageBuilder&)> images;  // the one test "T1" and its cable
    CTestRecord test;
    CCableRecord cable;
    std::vector<std::string> wiremap;  // Data and Result; empty: no wiremap row
    std::vector<CSubTestRecord> subTests;
    std::vector<CResultRecord> results;
    bool logged = false;  // the test is named on the error list
};

// For NEXT and return loss, end 0 items carry the first tag and end 1 items the second.
const std::string kNearEnd = "<523>";
const std::string kFarEnd = "<524>";

// A copper test read as QX2479, with margin marks. Resistance of 25.0 at its 25.0 limit is marked
// "p", and so is the near NEXT item at 38.0 against 38.3. The test's Result becomes "p", while its
// SubTests stay "P".
RoundTrip CopperWithMarks()
{
    RoundTrip r{"CopperWithMarginMarks", "QX2479", nullptr, {}, CatFiveRow(11, "10"), {}, {}, {}};
    r.images = [](CQuorvexImageBuilder& b) {
        SimImageTest t = TestFields("A01", 400);
        // Pin 1 shorted to pin 2; resistance of pair 1 and NEXT of end 0 within their margins.
        t.fields.Set("flags", 0x1217).Set("nearAdaptor", 0).Set("wiremapA", 0xFFF1).Set("wiremapB", 0xFFFF)
            .Set("wiremap.pins", {0, 1, 2, 3, 4, 5, 6, 7, 8}).Set("resistance.values", {250, 120})
            .Set("length.values", {452, 450}).Set("next.end0.values", {380}).Set("next.end0.indexes", {202})
            .Set("next.end0.words", {380}).Set("next.end1.values", {300}).Set("next.end1.indexes", {477})
            .Set("next.end1.words", {300}).Set("delay.delays", {555, 540})
            .Set("delay.skews", {12, 10}).Set("h.value", 123);
        b.Job(1, "SITE").Test(t).Cable(AllowanceCableFields(400, 1300, 10));
    };
    r.test = TestRecord("A01", "p", "W:R:L:N:D:H:");
    // The test's near adaptor of 0 replaces the cable's 100 in the stored Cable row.
    r.cable[cable_el::kNEAdaptor] = "0";
    r.wiremap = {"001002004008010020040080000:0,c02000000000000000000000000", "P"};
    r.subTests = SubTestRows({{"<12>", "P"}, {"<4>", "P"}, {"<1>", "P"}, {"<11>", "P"}, {"<18>", "P"}});
    // Delays and skews arrive in tenths, so 555 gives "55.5" and 12 gives "1.2". The H value 123
    // gives "12.3" in a one-pair row under <18>.
    r.results = {
        ResultsRow("0000001", "<12>", "3", "p", {{"<452>", "1,2"}, {"<233>", "25.0"}, {"<234>", "25.0"}}),
        ResultsRow("0000001", "<12>", "3", "P", {{"<452>", "3,6"}, {"<233>", "12.0"}, {"<234>", "25.0"}}),
        ResultsRow("0000002", "<4>", "3", "P", {{"<452>", "1,2"}, {"<233>", "45.2"}, {"<234>", "100.0"}}),
        ResultsRow("0000002", "<4>", "3", "P", {{"<452>", "3,6"}, {"<233>", "45.0"}, {"<234>", "100.0"}}),
        ResultsRow("0000003", "<1>", "5", "p",
                   {{"<415>", "1,2-3,6"}, {"<237>", kNearEnd}, {"<233>", "38.0"}, {"<236>", "31250"}, {"<234>", "38.3"}}),
        ResultsRow("0000003", "<1>", "5", "P",
                   {{"<415>", "1,2-3,6"}, {"<237>", kFarEnd}, {"<233>", "30.0"}, {"<236>", "100000"}, {"<234>", "32.3"}}),
        ResultsRow("0000004", "<11>", "5", "P",
                   {{"<452>", "1,2"}, {"<233>", "55.5"}, {"<234>", "555.0"}, {"<233>", "1.2"}, {"<234>", "50.0"}}),
        ResultsRow("0000004", "<11>", "5", "P",
                   {{"<452>", "3,6"}, {"<233>", "54.0"}, {"<234>", "555.0"}, {"<233>", "1.0"}, {"<234>", "50.0"}}),
        ResultsRow("0000005", "<18>", "1", "P", {{"<233>", "12.3"}}),
    };
    return r;
}

// A QX2731 reads 13 points per curve, so CatFiveRow(13, "0") keeps every curve whole. The test
// carries two ELFEXT sets.
RoundTrip ThirteenPointsAndTwoSets()
{
    RoundTrip r{"QX2731TwoSets", "QX2731", nullptr, {}, CatFiveRow(13, "0"), {}, {}, {}};
    r.images = [](CQuorvexImageBuilder& b) {
        SimImageTest t = TestFields("B01", 400);
        // With two sets, the ELFEXT section gives items from both sets.
        t.sets = 2;
        // The shield found at position 9; return loss of pair 2 at end 0 and ELFEXT failed.
        t.fields.Set("flags", 0x2081).Set("wiremap.pins", {0, 1, 2, 3, 4, 5, 6, 7, 0x7F})
            .Set("wiremap.shieldPosition", 8).Set("wiremap.shieldCode", 36)
            .Set("returnLoss.end0.values", {180, 170}).Set("returnLoss.end0.indexes", {202, 202})
            .Set("returnLoss.end0.result", 2).Set("returnLoss.end1.values", {160, 150})
            .Set("returnLoss.end1.indexes", {477, 477}).Set("elfext.set0.values", {300, 0, 0, 310})
            .Set("elfext.set0.indexes", {202, 0, 0, 477}).Set("elfext.set0.result", 0x0008)
            .Set("elfext.set1.values", {320, 0, 0, 330}).Set("elfext.set1.indexes", {477, 0, 0, 202})
            .Set("elfext.set1.result", 0x0001);
        // The cable fields carry allowance 0, which the Cable row stores as "0".
        b.Job(1, "SITE").Test(t).Cable(AllowanceCableFields(400, 1300, 0));
    };
    r.test = TestRecord("B01", "P", "W:RL:FE:");
    r.wiremap = {"001002004008010020040080100:0", "P"};
    r.subTests = SubTestRows({{"<2>", "F"}, {"<17>", "F"}});
    // Slots whose value and index are both 0 give no row, so each ELFEXT set's four slots yield
    // two items.
    r.results = {
        ResultsRow("0000001", "<2>", "5", "P",
                   {{"<415>", "1,2"}, {"<237>", kNearEnd}, {"<233>", "18.0"}, {"<236>", "31250"}, {"<234>", "12.0"}}),
        ResultsRow("0000001", "<2>", "5", "F",
                   {{"<415>", "3,6"}, {"<237>", kNearEnd}, {"<233>", "17.0"}, {"<236>", "31250"}, {"<234>", "12.0"}}),
        ResultsRow("0000001", "<2>", "5", "P",
                   {{"<415>", "1,2"}, {"<237>", kFarEnd}, {"<233>", "16.0"}, {"<236>", "100000"}, {"<234>", "10.0"}}),
        ResultsRow("0000001", "<2>", "5", "P",
                   {{"<415>", "3,6"}, {"<237>", kFarEnd}, {"<233>", "15.0"}, {"<236>", "100000"}, {"<234>", "10.0"}}),
        // Both sets' items: 1-2 and 2-1 of set 1, then of set 2.
        ResultsRow("0000002", "<17>", "5", "P",
                   {{"<452>", "1,2-3,6"}, {"<237>", kNearEnd}, {"<233>", "30.0"}, {"<236>", "31250"}, {"<234>", ".0"}}),
        ResultsRow("0000002", "<17>", "5", "F",
                   {{"<452>", "3,6-1,2"}, {"<237>", kNearEnd}, {"<233>", "31.0"}, {"<236>", "100000"}, {"<234>", "4.0"}}),
        ResultsRow("0000002", "<17>", "5", "F",
                   {{"<452>", "3,6-1,2"}, {"<237>", kNearEnd}, {"<233>", "32.0"}, {"<236>", "100000"}, {"<234>", "4.0"}}),
        ResultsRow("0000002", "<17>", "5", "P",
                   {{"<452>", "1,2-3,6"}, {"<237>", kNearEnd}, {"<233>", "33.0"}, {"<236>", "31250"}, {"<234>", ".0"}}),
    };
    return r;
}

// A fibre test. Code 602 selects the cable of type 1700, which the catalogue names "Fiber MM
// 62.5". Its NVPs are stored as <528>, and it has no pairs. Each of the two wavelengths gives one
// Results row with six tag pairs.
RoundTrip FibreTwoWavelengths()
{
    CCableRecord cable = CatFiveRow(11, "0");
    cable[cable_el::kName] = "Fiber MM 62.5";
    cable[cable_el::kType] = "Fiber";
    cable[cable_el::kSubType] = "F";
    cable[cable_el::kStandard] = "TIA-568-B.3";
    for (std::size_t i = cable_el::kNvp1; i <= cable_el::kNvp4; ++i) cable[i] = "<528>";
    cable[cable_el::kPairA] = cable[cable_el::kPairB] = "";
    RoundTrip r{"Fibre602", "QX2479", nullptr, {}, cable, {}, {}, {}};
    r.images = [](CQuorvexImageBuilder& b) {
        SimImageTest t = TestFields("C01", 602);
        t.fields.Set("flags", 0x0020).Set("result", 1).Set("pairCodes", {0, 0, 0, 0}).Set("attenuation.values", {50, 75})
            .Set("attenuation.indexes", {1}).Set("attenuation.words", {150, 200}).Set("attenuation.result", 1);
        b.Job(1, "SITE").Test(t).Cable(AllowanceCableFields(602, 1700, 0));
    };
    r.test = TestRecord("C01", "F", "FI:");
    r.subTests = SubTestRows({{"<22>", "F"}});
    // Attenuation values and words are in hundredths, so 50 gives "0.50" and 150 gives "1.50".
    r.results = {
        ResultsRow("0000001", "<22>", "6", "F",
                   {{"<525>", "850 nm"}, {"<416>", "F"}, {"<549>", "0.50"}, {"<550>", "1.50"}, {"<419>", "62.5u"}, {"<424>", ""}}),
        ResultsRow("0000001", "<22>", "6", "P",
                   {{"<525>", "1300 nm"}, {"<416>", "P"}, {"<549>", "0.75"}, {"<550>", "2.00"}, {"<419>", "62.5u"}, {"<424>", ""}}),
    };
    return r;
}

// The cable code selects no record: stored with an empty cable of its own name, no limits.
// With one pair the NEXT line holds no item, a bare line end: the test is stored without it.
RoundTrip WithoutCableRecord()
{
    // The empty cable: every limit is "0.0", every curve is eleven zeros and every model is "X",
    // with standard <539>. NVPs and the one pair still come from the test.
    const std::string zeros11 = "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0";
    CCableRecord c{};
    c[cable_el::kKeyNo] = "0000001";
    c[cable_el::kName] = "OWN";
    c[cable_el::kType] = "0";
    c[cable_el::kSubType] = "T";
    c[cable_el::kStandard] = "<539>";
    c[cable_el::kNvp1] = "0.69";
    c[cable_el::kNvp2] = "0.70";
    c[cable_el::kNvp3] = "0.71";
    c[cable_el::kNvp4] = "0.72";
    c[cable_el::kPairA] = "1,2";
    for (std::size_t i : {cable_el::kOhmsLmt, cable_el::kLoLngthLmt, cable_el::kHiLngthLmt, cable_el::kCapLmt,
                          cable_el::kLoImpLmt, cable_el::kHiImpLmt, cable_el::kNEXTLmt, cable_el::kAttenLmt,
                          cable_el::kRLLmt, cable_el::kFEXTLmt, cable_el::kSkewLimit, cable_el::kDlyLmt, cable_el::kACRLmt})
        c[i] = "0.0";
    for (std::size_t i : {cable_el::kNextList, cable_el::kAttenList, cable_el::kRLList, cable_el::kFextList, cable_el::kAcrList})
        c[i] = zeros11;
    for (std::size_t i : {cable_el::kNEXTModel, cable_el::kAttenModel, cable_el::kRLModel, cable_el::kFEXTModel,
                          cable_el::kACRModel})
        c[i] = "X";
    for (std::size_t i : {cable_el::kAttenLngth, cable_el::kScnStrtFrq, cable_el::kScnStpFrq, cable_el::kGrdStrtFrq,
                          cable_el::kGrdStpFrq, cable_el::kPinout, cable_el::kInfo, cable_el::kModuleCode,
                          cable_el::kAllowance, cable_el::kBandWidth})
        c[i] = "0";
    c[cable_el::kNEAdaptor] = "100";
    // The last field asks that the error list name this test.
    RoundTrip r{"NoCableRecord", "QX2479", nullptr, {}, c, {}, {}, {}, true};
    r.images = [](CQuorvexImageBuilder& b) {
        // Code 777 matches no cable image, since the one built below carries code 400.
        SimImageTest t = TestFields("D01", 777);
        t.fields.Set("flags", 0x0012).Set("pairCodes", {0x12, 0, 0, 0}).SetText("cableName", "OWN")
            .Set("resistance.values", {100, 90}).Set("next.end0.values", {1, 2, 3, 4, 5, 6});
        b.Job(1, "SITE").Test(t).Cable(AllowanceCableFields(400, 1300, 10));
    };
    r.test = TestRecord("D01", "P", "R:");
    r.subTests = SubTestRows({{"<12>", "P"}});
    r.results = {
        ResultsRow("0000001", "<12>", "3", "P", {{"<452>", "1,2"}, {"<233>", "10.0"}, {"<234>", "0.0"}}),
    };
    return r;
}

// A factory for the round trip, paired with the locale to run it in.
struct RoundTripCase {
    RoundTrip (*make)();
    const char* locale;  // null: the C locale
};

// Names the parameter in gtest output by the case's name and its locale.
void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.make().name << (c.locale ? " in " + std::string(c.locale) : std::string());
}

class QuorvexImageRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(QuorvexImageRoundTrip, StoresTheRowsOfTheTestersOwnReply)
{
    // The locale is declared first, so it is set before the globals and document exist and is
    // destroyed last.
    const RoundTrip r = GetParam().make();
    std::unique_ptr<ScopedLocale> locale;
    if (GetParam().locale) locale = std::make_unique<ScopedLocale>(GetParam().locale);
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    doc.current = doc.AddJob(doc.current, "SITE");
    CCableTypeCatalog types;
    LoadCatalogue(types, globals.strings,
                  {"1300;CAT5E;Cat 5e Channel;TIA-568-B.2;T;Category 5e;", "1700;Fiber;Fiber MM 62.5;TIA-568-B.3;F;Fiber;"});
    CQuorvex driver(theGlobals, &doc, nullptr, nullptr, InstrumentContext{nullptr, nullptr, &types, nullptr});

    CQuorvexImageBuilder b;
    r.images(b);
    const std::string test = b.TestImage(), cable = b.CableImage(), custom = b.CustomImage();
    quorvex::Images images;
    images.test.assign(test.begin(), test.end());
    images.cable.assign(cable.begin(), cable.end());
    // The cable image's record count and the custom image are filled in before RectifyImages,
    // which is given the whole cable image's size.
    images.cableRecords = static_cast<int>(cable.size() / 240);
    std::copy_n(custom.begin(), 2400, images.custom.begin());
    quorvex::RectifyImages(images, static_cast<int>(cable.size()));
    driver.m_strModelName = r.model;
    const quorvex::TextSettings settings{r.model, quorvex::BuildFrequencyPlan(r.model)};

    // Takes the first active job and its first test; each case builds exactly one of each.
    const auto job = quorvex::NextActiveJobRecord(images.test, std::nullopt);
    ASSERT_TRUE(job);
    const auto record = quorvex::NextTestOfJob(images.test, *job, std::nullopt);
    ASSERT_TRUE(record);
    // Clears the driver's working record before the parsed test is stored through it.
    driver.ClearRecord();
    quorvex::ImageTest written;
    ASSERT_TRUE(quorvex::UnpackTestRecord(images.test, *record, written.work));
    quorvex::DecodeSections(written.work);
    // The identified model gives the parsers their curve points, as on the text road.
    quorvex::ParseContext ctx = driver.NewParseContext();
    // QX2731 reads 13 points per curve, and every other model here reads the QX2479's 11.
    ctx.curvePoints = quorvex::CurvePointsOf(std::string(r.model) == "QX2731" ? model::kQX2731 : model::kQX2479);
    MemoryFile text;
    // The unpacked test is written as transfer text and then parsed back with the context above.
    // If parsing fails, the text is printed.
    quorvex::WriteTestText(text, written, images, settings, theGlobals.m_ErrorList);
    std::optional<ParsedTest> parsed = quorvex::ParseImageText(text.data, ctx);
    ASSERT_TRUE(parsed) << text.data;
    driver.m_Parsed = *parsed;
    // Stored as after a transfer; SaveTest must return 0 and write one test, with its cable, into
    // the fake document.
    ASSERT_EQ(driver.SaveTest(), 0);

    ASSERT_EQ(doc.tests.size(), 1u);
    for (std::size_t i = 0; i < std::tuple_size_v<CTestRecord>; ++i)
        EXPECT_EQ(doc.tests[0][i], r.test[i]) << "test element " << i;
    ASSERT_EQ(doc.cables.size(), 1u);
    for (std::size_t i = 0; i < std::tuple_size_v<CCableRecord>; ++i)
        EXPECT_EQ(doc.cables[0][i], r.cable[i]) << "cable element " << i;
    if (r.wiremap.empty()) {
        EXPECT_TRUE(doc.wiremaps.empty());
    } else {
        ASSERT_EQ(doc.wiremaps.size(), 1u);
        EXPECT_EQ(doc.wiremaps[0][wiremap_el::kParent], "0000001");
        EXPECT_EQ(doc.wiremaps[0][wiremap_el::kData], r.wiremap[0]);
        EXPECT_EQ(doc.wiremaps[0][wiremap_el::kResult], r.wiremap[1]);
    }
    EXPECT_EQ(doc.subTests, r.subTests);
    ASSERT_EQ(doc.results.size(), r.results.size());
    for (std::size_t n = 0; n < r.results.size(); ++n)
        for (std::size_t i = 0; i < std::tuple_size_v<CResultRecord>; ++i)
            EXPECT_EQ(doc.results[n][i], r.results[n][i]) << "results row " << n << " element " << i;
    // The case without a cable record expects exactly one error, and it names the test's From
    // field; every other case leaves the list empty.
    if (r.logged) {
        ASSERT_EQ(theGlobals.m_ErrorList.GetCount(), 1u);
        EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetId(), ids::kImageTestWithoutCable);
        EXPECT_NE(theGlobals.m_ErrorList.Entries().front().GetText().find(r.test[test_el::kFrom]), std::string::npos);
    } else {
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
    }
}

// Each case runs in the C locale and again in a comma-decimal locale, with the same expected rows.
const RoundTripCase kRoundTrips[] = {
    {CopperWithMarks, nullptr},           {ThirteenPointsAndTwoSets, nullptr}, {FibreTwoWavelengths, nullptr},
    {WithoutCableRecord, nullptr},        {CopperWithMarks, kCommaLocale},     {ThirteenPointsAndTwoSets, kCommaLocale},
    {FibreTwoWavelengths, kCommaLocale},  {WithoutCableRecord, kCommaLocale},
};
// Test names add "CommaDecimal" to the case name for the second locale.
INSTANTIATE_TEST_SUITE_P(Records, QuorvexImageRoundTrip, testing::ValuesIn(kRoundTrips), [](const auto& info) {
    return std::string(info.param.make().name) + (info.param.locale ? "CommaDecimal" : "");
});

}  // namespace
