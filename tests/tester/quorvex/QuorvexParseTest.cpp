// The QUORVEX reply lines, one table per kind of line: what each line puts into the parsed
// test and which lines are refused; whole replies parsed alike whatever was parsed before.
#include <gtest/gtest.h>

#include <memory>

#include "database/ProgramGlobals.h"
#include "support/TestSupport.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/quorvex/QuorvexParse.h"

namespace {

using namespace quorvex;

// Runs `body` in the C locale and again under a decimal-comma locale.
template <typename F>
void InBothLocales(F body)
{
    // Runs the body first under whatever locale is current; the decimal-comma locale below is set
    // up only afterwards, so only the second run sees it, and it stays in force until this
    // function returns.
    body();
    ScopedLocale comma(kCommaLocale);
    SCOPED_TRACE("decimal-comma locale");
    body();
}

// One measurement line and what it should leave. The mask goes to SetMeasurementMask, which
// decides what line lineNumber holds. Expected is ParseMeasurementLine's return (0 accepted, 1
// refused). The two item lists and the tests string are what the parsed test must hold afterwards;
// empty means nothing was taken.
struct MeasurementCase {
    const char* name;
    const char* mask;
    const char* subType;
    int lineNumber;
    const char* line;
    int expected;
    Strings resultItems;
    Strings subTestItems;
    const char* tests;
};

// Frequencies arrive in MHz and come out in kHz, so 31.25 gives 31250. In
// ReturnLossUnmeasuredGroupSkipped the fields come in groups of four: the first group starts with
// X and is dropped, and the second gives <2>:250000,20.1,18.0:P.
const MeasurementCase kMeasurementCases[] = {
    {"ResistanceSkipsUnmeasuredPair", "2", "T", 9, "12.5,P,13.1,P,12.9,p,X,P\r", 0,
     {"<12>:12.5:P", "<12>:13.1:P", "<12>:12.9:p"}, {"<12>:P"}, "R:"},
    {"UntestedTakesNothing", "18", "T", 10, "UNTESTED\r", 0, {}, {}, ""},
    {"UntestedIsCaseSensitive", "2", "T", 9, "untested\r", 1, {}, {}, ""},
    {"EveryPairUnmeasuredIsBad", "2", "T", 9, "X,P,X,P\r", 1, {}, {}, ""},
    {"NoWholeGroupIsBad", "16", "T", 9, "41.2,31.25,39.9\r", 1, {}, {}, ""},
    {"EmptyLineIsBad", "4", "T", 9, "\r", 1, {}, {}, ""},
    {"NextFrequencyInKilohertzAndMarginalFail", "16", "T", 9, "41.2,31.25,39.9,f\r", 0,
     {"<1>:31250,41.2,39.9:f"}, {"<1>:F"}, "N:"},
    {"ReturnLossUnmeasuredGroupSkipped", "128", "T", 9, "X,1,1,P,20.1,250,18.0,P\r", 0,
     {"<2>:250000,20.1,18.0:P"}, {"<2>:P"}, "RL:"},
    {"DelayAndSkew", "512", "T", 9, "555.0,12,P\r", 0, {"<11>:555.0,12:P"}, {"<11>:P"}, "D:"},
    {"LeftoverFieldsIgnored", "2", "T", 9, "12.5,P,13.0\r", 0, {"<12>:12.5:P"}, {"<12>:P"}, "R:"},
    {"ParenthesesKeepCommas", "16", "T", 9, "(41.2),31.25,(39,9),P\r", 0, {"<1>:31250,41.2,39,9:P"}, {"<1>:P"}, "N:"},
    {"FrequencyWithoutNumberIsZero", "16", "T", 9, "41.2,abc,39.9,P\r", 0, {"<1>:0,41.2,39.9:P"}, {"<1>:P"}, "N:"},
    {"AttenuationOnCopper", "32", "T", 9, "10.5,100,24.0,P\r", 0, {"<5>:100000,10.5,24.0:P"}, {"<5>:P"}, "T:"},
    {"AttenuationOnFibreIsFibreLoss", "32", "F", 9, "1.25,2.60,850,OM3,f\r", 0,
     {"<22>:OM3,f,1.25,2.60,850:f"}, {"<22>:F"}, "FI:"},
    {"FibreHasNoUnmeasuredMark", "32", "F", 9, "X,2.60,850,OM3,P\r", 0, {"<22>:OM3,P,X,2.60,850:P"}, {"<22>:P"}, "FI:"},
    {"Capacitance", "8", "T", 9, "50.1,P\r", 0, {"<9>:50.1:P"}, {"<9>:P"}, "C:"},
    {"Length", "4", "T", 9, "45.2,F\r", 0, {"<4>:45.2:F"}, {"<4>:F"}, "L:"},
    {"Acr", "64", "T", 9, "7.5,100,6.1,P\r", 0, {"<16>:100000,7.5,6.1:P"}, {"<16>:P"}, "AC:"},
    {"Impedance", "256", "T", 9, "100.2,P\r", 0, {"<7>:100.2:P"}, {"<7>:P"}, "IM:"},
    {"PowerSumNext", "1024", "T", 9, "40.0,100,27.1,P\r", 0, {"<20>:100000,40.0,27.1:P"}, {"<20>:P"}, "PN:"},
    {"PowerSumAcr", "2048", "T", 9, "20.0,100,3.1,P\r", 0, {"<19>:100000,20.0,3.1:P"}, {"<19>:P"}, "PA:"},
    {"OneValueWithoutLimit", "4096", "T", 9, "3.2,P\r", 0, {"<18>:3.2:P"}, {"<18>:P"}, "H:"},
    {"Elfext", "8192", "T", 9, "35.5,100,17.4,P\r", 0, {"<17>:100000,35.5,17.4:P"}, {"<17>:P"}, "FE:"},
    {"PowerSumFext", "16384", "T", 9, "32.5,100,14.4,P\r", 0, {"<21>:100000,32.5,14.4:P"}, {"<21>:P"}, "PF:"},
    {"IgnoredType", "32768", "T", 9, "anything at all\r", 0, {}, {}, ""},
    {"LineBeyondTheMaskIgnored", "37", "T", 12, "garbage\r", 0, {}, {}, ""},
};

// Each row of kMeasurementCases runs as its own test, named after the row.
class MeasurementLine : public testing::TestWithParam<MeasurementCase> {};

TEST_P(MeasurementLine, TakesItemsAndCodes)
{
    // Globals and context are built inside the lambda, so the comma-locale run starts from nothing
    // the first run left behind.
    const MeasurementCase& c = GetParam();
    InBothLocales([&] {
        ScopedTesterGlobals globals;
        ParseContext ctx{.program = &theGlobals};
        SetMeasurementMask(c.mask, ctx);
        ParsedTest out;
        // The sub-type is set before parsing because it decides how an attenuation line is read:
        // "F" turns it into a fibre loss item <22> with five fields instead of <5>.
        out.cable[cable_el::kSubType] = c.subType;
        EXPECT_EQ(ParseMeasurementLine(c.line, c.lineNumber, ctx, out), c.expected);
        EXPECT_EQ(out.resultItems, c.resultItems);
        EXPECT_EQ(out.subTestItems, c.subTestItems);
        EXPECT_EQ(out.test[test_el::kTests], c.tests);
    });
}

// Test names come from the name field, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Quorvex, MeasurementLine, testing::ValuesIn(kMeasurementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One wiremap line and the wiremap it should give; an empty data string means no wiremap was
// taken.
struct WiremapCase {
    const char* name;
    const char* line;
    int expected;
    const char* data;
    const char* result;
};

// Data holds nine three-hex-digit pin masks, pins 1 to 8 then the shield, followed by ":" and the
// split-pair number. Straight gives 001, 002, 004 … 100. Swapping 1 and 2 in the far map swaps the
// first two masks. A four-pin map leaves the other five masks at 000.
const WiremapCase kWiremapCases[] = {
    {"Straight", "12345678S,12345678S,0,P", 0, "001002004008010020040080100:0", "P"},
    {"SwappedPairSwapsMasks", "12345678S,21345678S,0,P", 0, "002001004008010020040080100:0", "P"},
    {"ThreeFieldsMeansNoSplitPairNumber", "12345678S,12345678S,F", 0, "001002004008010020040080100:0", "F"},
    {"SplitPairNumber", "12345678S,12345678S,3,F", 0, "001002004008010020040080100:3", "F"},
    {"OpenNearEndsJoined", "aa345678S,..345678S,0,F", 0, "802801004008010020040080100:0", "F"},
    {"OpenFarEnd", ".2345678S,a2345678S,0,F", 0, "400002004008010020040080100:0", "F"},
    {"FarOpenOfAConnectedPin", "12345678S,a2345678S,0,F", 0, "c00002004008010020040080100:0", "F"},
    {"ShortText", "12345678S,12345678SC.........,0,F", 0,
     "001002004008010020040080100:0,000c01000000000000000000000", "F"},
    {"ShortTextWithoutShorts", "12345678S,12345678S..........,0,P", 0, "001002004008010020040080100:0", "P"},
    {"ShortMapsReadAsNoConnection", "1234,1234,0,P", 0, "001002004008000000000000000:0", "P"},
    {"DigitZeroIsNoConnection", "02345678S,12345678S,0,F", 0, "000002004008010020040080100:0", "F"},
    {"NearMapTooLong", "12345678S1,12345678S,0,P", 1, "", ""},
    {"TwoFieldsAreBad", "12345678S,12345678S", 1, "", ""},
    {"Untested", "UNTESTED", 0, "", ""},
};

class WiremapLine : public testing::TestWithParam<WiremapCase> {};

TEST_P(WiremapLine, GivesPinMasks)
{
    const WiremapCase& c = GetParam();
    ScopedTesterGlobals globals;
    ParseContext ctx{.program = &theGlobals};
    SetMeasurementMask("1", ctx);
    ParsedTest out;
    // Reply lines end in a carriage return, so each case line gets one appended before parsing.
    EXPECT_EQ(ParseMeasurementLine(std::string(c.line) + "\r", 9, ctx, out), c.expected);
    EXPECT_EQ(out.wiremap[wiremap_el::kData], c.data);
    EXPECT_EQ(out.wiremap[wiremap_el::kResult], c.result);
    // The test list gains "W:" only when a wiremap was taken, which is when the expected data is
    // non-empty.
    EXPECT_EQ(out.test[test_el::kTests], *c.data ? "W:" : "");
    EXPECT_TRUE(out.subTestItems.empty());
}

INSTANTIATE_TEST_SUITE_P(Quorvex, WiremapLine, testing::ValuesIn(kWiremapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Which fields a header line needs depends on its index. Index 0 takes exactly three fields. Index
// 1 refuses the two shown here. Index 2 accepts too few fields and fills the missing values with a
// marker. Index 3 takes anything.
TEST(QuorvexHeaderLines, FieldCountsDecide)
{
    ScopedTesterGlobals globals;
    const ParseContext ctx{.program = &theGlobals};
    ParsedTest out;
    EXPECT_EQ(ParseHeaderLine({"A01", "B,02", "P", "x"}, 0, ctx, out), 1) << "a comma inside a label";
    EXPECT_EQ(ParseHeaderLine({"A01", "B02", "P"}, 0, ctx, out), 0);
    EXPECT_EQ(out.test[test_el::kFrom], "A01");
    EXPECT_EQ(out.test[test_el::kTo], "B02");
    EXPECT_EQ(out.test[test_el::kResult], "P");
    EXPECT_EQ(ParseHeaderLine({"Ann", "Bob"}, 1, ctx, out), 1);
    EXPECT_EQ(ParseHeaderLine({"QX9", "8.1"}, 2, ctx, out), 0) << "too few fields is no bad line";
    EXPECT_EQ(out.test[test_el::kFESerialNo], "<528>");
    EXPECT_EQ(out.test[test_el::kNEBattVolt], "<528>");
    EXPECT_EQ(out.test[test_el::kFEBattVolt], "<528>");
    EXPECT_EQ(ParseHeaderLine({"anything", "at", "all"}, 3, ctx, out), 0);
}

std::string Line5(const std::string& name, int number, const Strings& codes, int adaptor, const Strings& nvp)
{
    std::string line = name + ",CODE," + std::to_string(number);
    for (const auto& c : codes) line += "," + c;
    line += ",568B," + std::to_string(adaptor) + ",2,INFO,10,37";
    for (const auto& v : nvp) line += "," + v;
    return line + ",100,1,100,1,100\r";
}

// Expected holds the ten cable fields in the order the test collects them. "<528>" and "<539>" are
// markers the parser writes in place of a value.
struct CableCase {
    const char* name;
    const char* line4;
    std::string line5;
    Strings expected;  // Name, Type, SubType, Standard, PairA..PairD, NVP of pairs 1 and 2
};

// PresentPairsMoveToFront shows the packing: pair codes 18, 0, 54, 0 give PairA "1,2" and PairB
// "3,6", and leave C and D empty.
const CableCase kCableCases[] = {
    {"ManufacturerKeepsTesterName", "Manufacturer", Line5("MY CABLE", 1234, {"18", "54", "69", "120"}, 0, {"69", "70", "70", "70"}),
     {"MY CABLE", "CAT5E", "T", "TIA-568-B.2", "1,2", "3,6", "4,5", "7,8", "0.69", "0.70"}},
    {"CompleteTakesCatalogueName", "Complete", Line5("MY CABLE", 1234, {"18", "54", "69", "120"}, 0, {"69", "", "70", "70"}),
     {"Cat 5e Channel", "CAT5E", "T", "TIA-568-B.2", "1,2", "3,6", "4,5", "7,8", "0.69", "<528>"}},
    {"UnknownFibre", "Complete", Line5("FIB", 999, {"18", "54", "0", "0"}, 1700, {"69", "69", "69", "69"}),
     {"FIB", "999", "F", "<539>", "", "", "", "", "<528>", "<528>"}},
    {"PresentPairsMoveToFront", "Complete", Line5("X", 42, {"18", "0", "54", "0"}, 1, {"69", "69", "", ""}),
     {"X", "42", "T", "<539>", "1,2", "3,6", "", "", "0.69", "0.69"}},
    {"CoaxTakesTheCoaxLabel", "Complete", Line5("RG6", 1601, {"18", "54", "0", "0"}, 0, {"80", "", "", ""}),
     {"RG-6 Coax", "1601", "C", "IEEE", "<536>", "", "", "", "0.80", "<528>"}},
    {"UnknownClassFromPairs", "Complete", Line5("X", 55, {"0", "0", "0", "18"}, 0, {"", "", "", ""}),
     {"X", "55", "T", "<539>", "1,2", "", "", "", "<528>", "<528>"}},
    {"UnknownWithoutPairsIsFibre", "Complete", Line5("X", 56, {"0", "0", "0", "0"}, 0, {"70", "", "", ""}),
     {"X", "56", "F", "<539>", "", "", "", "", "<528>", "<528>"}},
};

class CableLine5 : public testing::TestWithParam<CableCase> {};

TEST_P(CableLine5, FillsTheCableType)
{
    const CableCase& c = GetParam();
    InBothLocales([&] {
        ScopedTesterGlobals globals;
        CCableTypeCatalog types;
        // Only cable numbers 1234 and 1601 are in the catalogue; any other number keeps the line's
        // own name, and its type is its number as text.
        LoadCatalogue(types, globals.strings,
                      {"1234;CAT5E;Cat 5e Channel;TIA-568-B.2;T;Category 5e;", "1601;1601;RG-6 Coax;IEEE;C;Coax;"});
        ParseContext ctx{.program = &theGlobals};
        ctx.catalogue = &types;
        ParsedTest out;
        ASSERT_EQ(ParseCableLine(std::string(c.line4) + "\r", 4, ctx, out), 0);
        ASSERT_EQ(ParseCableLine(c.line5, 5, ctx, out), 0);
        const CCableRecord& k = out.cable;
        EXPECT_EQ((Strings{k[cable_el::kName], k[cable_el::kType], k[cable_el::kSubType], k[cable_el::kStandard],
                           k[cable_el::kPairA], k[cable_el::kPairB], k[cable_el::kPairC], k[cable_el::kPairD],
                           k[cable_el::kNvp1], k[cable_el::kNvp2]}),
                  c.expected);
        EXPECT_EQ(ctx.measurementLines, (std::vector<std::uint16_t>{1, 4, 32}));
    });
}

INSTANTIATE_TEST_SUITE_P(Quorvex, CableLine5, testing::ValuesIn(kCableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes count comma-separated copies of value ended by a carriage return; Numbers(3) gives
// "10,10,10\r".
std::string Numbers(int count, const std::string& value = "10")
{
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + value;
    return out + "\r";
}

TEST(QuorvexCableLines, CurveLengthFollowsTheModel)
{
    ScopedTesterGlobals globals;
    struct Row {
        int model;
        int line;
        int fields;
        int expected;
    };
    const Row rows[] = {{3, 6, 24, 0}, {3, 6, 25, 1}, {3, 7, 26, 0}, {3, 8, 25, 1}, {0, 7, 26, 0},
                        {4, 6, 26, 0}, {4, 6, 24, 1}, {4, 7, 30, 0}, {4, 8, 26, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "model " << r.model << " line " << r.line << " fields " << r.fields);
        // The driver reads the model the identification recognised into its parse context.
        FakeQuorvexTester link;
        link.model = r.model;
        // The driver is built only so that NewParseContext copies the fake link's model into the
        // context.
        CQuorvex driver(theGlobals, nullptr, nullptr, nullptr, InstrumentContext{nullptr, nullptr, nullptr, &link});
        ParseContext ctx = driver.NewParseContext();
        ParsedTest out;
        EXPECT_EQ(ParseCableLine(Numbers(r.fields), r.line, ctx, out), r.expected);
    }
    ParseContext ctx{.program = &theGlobals};
    ParsedTest out;
    EXPECT_EQ(ParseCableLine("x\r", 3, ctx, out), 1);
    EXPECT_EQ(ParseCableLine("x,y\r", 4, ctx, out), 1) << "line 4 of two fields";
}

// Limits and curve points arrive in tenths and are written with one decimal, so 100 gives "10.0"
// and -153 gives "-15.3". Model digit 5 reads as "B", digit 4 as "C", and both 3 and the letter c
// read as "X".
TEST(QuorvexCableLines, LimitsInTenthsAndModelLetters)
{
    InBothLocales([] {
        ScopedTesterGlobals globals;
        ParseContext ctx{.program = &theGlobals};
        ParsedTest out;
        const std::string curve = "-153,0,1,2,3,4,5,6,7,8,9";
        ASSERT_EQ(ParseCableLine("100,5," + curve + ",61,3," + curve + "\r", 7, ctx, out), 0);
        EXPECT_EQ(out.cable[cable_el::kNEXTLmt], "10.0");
        EXPECT_EQ(out.cable[cable_el::kNEXTModel], "B");
        EXPECT_EQ(out.cable[cable_el::kNextList], "-15.3,0.0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9");
        EXPECT_EQ(out.cable[cable_el::kACRLmt], "6.1");
        EXPECT_EQ(out.cable[cable_el::kACRModel], "X");
        ASSERT_EQ(ParseCableLine("174,4," + curve + ",5,c," + curve + "\r", 8, ctx, out), 0);
        EXPECT_EQ(out.cable[cable_el::kRLModel], "C");
        EXPECT_EQ(out.cable[cable_el::kFEXTLmt], "0.5");
        EXPECT_EQ(out.cable[cable_el::kFEXTModel], "X");
    });
}

// Nothing carries from one reply to the next: the manufacturer-cable mark of line 4 once
// lived in a program-wide flag that the next line 5 read, whichever reply it belonged to.
TEST(QuorvexReply, ParsedAlikeWhateverWasParsedBefore)
{
    ScopedTesterGlobals globals;
    CCableTypeCatalog types;
    LoadCatalogue(types, globals.strings,
                  {"1300;CAT6;Cat 6 Channel;TIA-568-C.2;T;Category 6;", "1234;CAT5E;Cat 5e Channel;TIA-568-B.2;T;Category 5e;"});
    // The same context goes to every ParseReply call, so any state a reply leaves in it would show
    // up in the later results.
    ParseContext fresh{.program = &theGlobals};
    fresh.catalogue = &types;
    // The reply's line 4 ("Complete") in another's place.
    auto reply = [](const std::string& line4) {
        std::string text = QuorvexReply("A01");
        // Replaces only the eight characters of "Complete", so the line's carriage return stays in
        // place.
        return text.replace(text.find("Complete\r"), 8, line4);
    };
    const std::optional<ParsedTest> first = ParseReply(reply("Complete"), fresh);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->cable[cable_el::kName], "Cat 6 Channel");
    const std::optional<ParsedTest> manufacturer = ParseReply(reply("Manufacturer"), fresh);
    ASSERT_TRUE(manufacturer.has_value());
    // With "Manufacturer" the name is the one the tester sent, not the catalogue's "Cat 6
    // Channel".
    EXPECT_EQ(manufacturer->cable[cable_el::kName], "CAT6");

    const std::optional<ParsedTest> again = ParseReply(reply("Complete"), fresh);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->cable, first->cable);
    EXPECT_EQ(again->test, first->test);
    EXPECT_EQ(again->wiremap, first->wiremap);
    EXPECT_EQ(again->subTestItems, first->subTestItems);
    EXPECT_EQ(again->resultItems, first->resultItems);

    // A line 5 read on its own takes no mark from a line 4 read for another test.
    ParseContext other = fresh;
    ParsedTest scratch;
    ASSERT_EQ(ParseCableLine("Manufacturer\r", 4, other, scratch), 0);
    ParseContext alone = fresh;
    ParsedTest out;
    ASSERT_EQ(ParseCableLine(Line5("MY CABLE", 1234, {"18", "54", "69", "120"}, 0, {"69", "69", "69", "69"}), 5, alone, out),
              0);
    EXPECT_EQ(out.cable[cable_el::kName], "Cat 5e Channel");
}

TEST(QuorvexReply, RefusedBadOrCutRepliesGiveNoTest)
{
    ScopedTesterGlobals globals;
    const std::string whole = QuorvexReply("A01");
    // Searching back from size − 2 skips the final return and finds the one ending the line before
    // it; the cut keeps everything up to and including that return.
    const std::string withoutLastLine = whole.substr(0, whole.rfind('\r', whole.size() - 2) + 1);
    struct Case {
        const char* name;
        std::string reply;
        bool parsed;
    };
    const Case cases[] = {
        {"Whole", whole, true},
        {"RefusedFirstLine", "ERR = 5\r" + whole.substr(whole.find('\r') + 1), false},
        {"BadOperatorLine", "A01,,P\rAnn,Bob\r" + whole.substr(whole.find("QX9")), false},
        {"AnnouncedLineMissing", withoutLastLine, false},
        {"CutInsideALine", whole.substr(0, whole.size() - 5), false},
        {"LastLineWithoutItsReturn", whole.substr(0, whole.size() - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseReply(c.reply, ParseContext{.program = &theGlobals}).has_value(), c.parsed);
    }
}

TEST(QuorvexRecordFile, LinesBeforeTheReply)
{
    ScopedTesterGlobals globals;
    FakeQuorvexTester link;
    CQuorvex driver(theGlobals, nullptr, nullptr, nullptr, InstrumentContext{nullptr, nullptr, nullptr, &link});
    // Fields are quoted, so the comma in the last one stays part of the company. The
    // month/day/year date becomes "20240305".
    EXPECT_EQ(driver.ParseRecordLine("\"a\",\"b\",\"c\",\"03/05/2024 14:22:05\",\"e\",\"f\",\"g\",\"ACME, Inc\"", 1), 0);
    EXPECT_EQ(driver.m_Test[test_el::kTestDate], "20240305");
    EXPECT_EQ(driver.m_Test[test_el::kTestTime], "14:22:05");
    EXPECT_EQ(driver.m_Test[test_el::kCompany], "ACME, Inc");
    EXPECT_EQ(driver.ParseRecordLine("a,b,c,2024-03-05 14:22:05,e,f,g,h", 1), 0);
    EXPECT_EQ(driver.m_Test[test_el::kTestDate], "") << "not month/day/year";
    // The model name and tester id are the two words before the opening parenthesis.
    EXPECT_EQ(driver.ParseRecordLine("QX2479 T-77(1.250 B [123]),x", 2), 0);
    EXPECT_EQ(driver.m_strModelName, "QX2479");
    EXPECT_EQ(driver.m_strTesterId, "T-77");
    EXPECT_EQ(driver.ParseRecordLine("", 3), 0);
    EXPECT_EQ(driver.ParseRecordLine("x", 3), 1);
    EXPECT_EQ(driver.ParseRecordLine("anything, at all", 4), 0);
    EXPECT_EQ(driver.ParseRecordLine("A01,B02,P", 5), 0);
    EXPECT_EQ(driver.m_Test[test_el::kTo], "B02");
    EXPECT_EQ(driver.ParseRecordLine("A01,B02,P,Q", 5), 1);
}

}  // namespace
