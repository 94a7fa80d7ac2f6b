// The TORVIK PRO's replies: one table of transfer-reply lines by their line index (what each
// puts into the working test, which are refused), the cable line's cable type, the catalogue
// lines and the memory answer.
#include <gtest/gtest.h>

#include "database/ProgramGlobals.h"
#include "support/TestSupport.h"
#include "tester/TesterTestSupport.h"
#include "tester/torvik/TorVikPro.h"
#include "tester/torvik/TorVikProParse.h"

namespace {

// One row per reply line: its index within the transfer reply, its text, what ParseLine should
// return, and what it should leave in a fresh ParsedTest.
struct ReplyLineCase {
    const char* name;
    // The index decides how the text is read: 0 is the overall line, 12 the cable line, and 13,
    // 19, 22 and negative indexes are refused outright.
    int index;
    const char* line;
    // A line can be taken yet record nothing, as every UNTESTED line and the fibre lines with the
    // wrong number of fields show.
    int expected;          // 0 taken, 1 refused
    // Each item joins label, value and flag with colons; a group keeps its inner comma, so
    // "(21.0,100)" flagged F becomes "<5>:21.0,100:F".
    Strings resultItems;   // label, value and flag, as the writer reads them
    // One "label:result" item per line that records anything, the result being the line's first
    // field as sent, for example "<12>:F" or "<11>:PASS".
    Strings subTestItems;
    // Each recording line appends one code ending in a colon, for example "R:" for resistance or
    // "N:" for NEXT.
    const char* tests;     // the codes added to the Tests field
    // Nine masks of three hex digits, one per pin; swapping 4 and 6 at the near end, as
    // WiremapCrossedPair does, makes the fourth mask 020 and the sixth 008 where straight wiring
    // gives 008 and 020.
    const char* wiremap;   // Data of the wiremap record ("" when none was written)
};

// Labels are "<message id>": 12 DC resistance, 4 length, 9 capacitance, 1 NEXT, 5 attenuation,
// 16 ACR, 2 return loss, 7 impedance, 11 delay, 15 noise, 13 and 14 the fibre lines.
const ReplyLineCase kReplyLineCases[] = {
    // Line indexes.
    {"OverallLineIsTakenWithoutEffect", 0, "PASS,A1,whatever", 0, {}, {}, "", ""},
    {"IndexThirteenIsRefused", 13, "P", 1, {}, {}, "", ""},
    {"IndexNineteenIsRefused", 19, "P", 1, {}, {}, "", ""},
    {"IndexTwentyTwoIsRefused", 22, "P,1,2", 1, {}, {}, "", ""},
    {"NegativeIndexIsRefused", -1, "P", 1, {}, {}, "", ""},

    // Five-value lines: values visited 5, 3, 2, 1, 4, the flag of field k its k-th character.
    {"ResistanceUntestedRecordsNothing", 2, "UNTESTED", 0, {}, {}, "", ""},
    {"ResistanceAllUnmeasuredIsRefused", 2, "P,X,X,X,X,X,PPPPP", 1, {}, {}, "", ""},
    {"ResistanceOneValueTakesItsOwnFlag", 2, "F,X,9.8,X,X,X,abcde", 0, {"<12>:9.8:b"}, {"<12>:F"}, "R:", ""},
    {"ResistanceVisitingOrder", 2, "P,1,2,3,4,5,abcde", 0,
     {"<12>:5:e", "<12>:3:c", "<12>:2:b", "<12>:1:a", "<12>:4:d"}, {"<12>:P"}, "R:", ""},
    {"FlagFieldOfFourIsRefused", 2, "P,1,2,3,4,5,PPPP", 1, {}, {}, "", ""},
    {"FlagFieldOfSixIsRefused", 2, "P,1,2,3,4,5,PPPPPP", 1, {}, {}, "", ""},
    {"SixFieldsAreRefused", 2, "P,1,2,3,4,PPPPP", 1, {}, {}, "", ""},
    {"EightFieldsAreRefused", 2, "P,1,2,3,4,5,6,PPPPP", 1, {}, {}, "", ""},
    {"Length", 3, "P,91.2,X,X,X,X,PXXXX", 0, {"<4>:91.2:P"}, {"<4>:P"}, "L:", ""},
    {"Capacitance", 4, "P,X,X,X,X,15.1,XXXXP", 0, {"<9>:15.1:P"}, {"<9>:P"}, "C:", ""},
    {"AttenuationKeepsItsGroup", 6, "F,(21.0,100),X,X,X,X,FXXXX", 0, {"<5>:21.0,100:F"}, {"<5>:F"}, "T:", ""},
    {"ReturnLossKeepsItsGroup", 8, "P,X,(12.1,250),X,X,X,XPXXX", 0, {"<2>:12.1,250:P"}, {"<2>:P"}, "RL:", ""},
    {"ImpedanceHasNoGroup", 9, "P,(100,2),X,X,X,X,PXXXX", 1, {}, {}, "", ""},
    {"Impedance", 9, "P,100,X,X,X,X,PXXXX", 0, {"<7>:100:P"}, {"<7>:P"}, "IM:", ""},
    // The delay line: pair delays in fields 3, 2, 1, 4 (pairs A to D), the skew in field 5. Each
    // pair keeps its delay, with its skew above the shortest delay when the tester sent one.
    {"Delay", 10, "P,X,X,X,512,X,XXXPX", 0, {"<11>:512:P"}, {"<11>:P"}, "D:", ""},
    {"DelayEachOnItsPairWithItsSkew", 10, "PASS,512,515,509,520,11,abcdP", 0,
     {"<11>:509,0.0:c", "<11>:515,6.0:b", "<11>:512,3.0:a", "<11>:520,11.0:d"}, {"<11>:PASS"}, "D:", ""},
    {"DelayWithoutSkewKeepsTheDelaysAlone", 10, "P,512,515,509,520,X,PPPPX", 0,
     {"<11>:509:P", "<11>:515:P", "<11>:512:P", "<11>:520:P"}, {"<11>:P"}, "D:", ""},
    {"DelaySkewAloneIsRefused", 10, "P,X,X,X,X,11,XXXXP", 1, {}, {}, "", ""},
    {"DelayOfSixFieldsIsRefused", 10, "P,512,515,509,520,PPPPP", 1, {}, {}, "", ""},

    // NEXT: twelve values in field order, a twelve-character flag field.
    {"NextInFieldOrder", 5, "P,1,2,3,4,5,6,7,(8,9),9,10,11,12,abcdefghijkl", 0,
     {"<1>:1:a", "<1>:2:b", "<1>:3:c", "<1>:4:d", "<1>:5:e", "<1>:6:f", "<1>:7:g", "<1>:8,9:h", "<1>:9:i",
      "<1>:10:j", "<1>:11:k", "<1>:12:l"},
     {"<1>:P"}, "N:", ""},
    {"NextOfThirteenFieldsIsRefused", 5, "P,1,2,3,4,5,6,7,8,9,10,11,abcdefghijkl", 1, {}, {}, "", ""},
    {"NextFlagFieldOfElevenIsRefused", 5, "P,1,2,3,4,5,6,7,8,9,10,11,12,abcdefghijk", 1, {}, {}, "", ""},

    // ACR: four values visited 3, 2, 1, 4; field 5 is the flag field, never a value.
    {"AcrFourValues", 7, "P,1,2,3,4,abcde", 0, {"<16>:3:c", "<16>:2:b", "<16>:1:a", "<16>:4:d"}, {"<16>:P"}, "AC:",
     ""},
    {"AcrOfSevenFieldsIsRefused", 7, "P,1,2,3,4,5,abcde", 1, {}, {}, "", ""},

    // Average noise: no flag field, each value carries the whole result field.
    {"NoiseAllUnmeasuredStillRecordsTheSubTest", 11, "PASS,X,X,X,X,X", 0, {}, {"<15>:PASS"}, "V:", ""},
    {"NoiseValuesCarryTheResultField", 11, "PASS,1,2,X,4,5", 0, {"<15>:5:PASS", "<15>:2:PASS", "<15>:1:PASS", "<15>:4:PASS"},
     {"<15>:PASS"}, "V:", ""},
    {"NoiseShortLineGivesTheValuesItHas", 11, "F,7", 0, {"<15>:7:F"}, {"<15>:F"}, "V:", ""},
    {"NoiseUntested", 11, "UNTESTED", 0, {}, {}, "", ""},

    // Fibre: exactly three fields, the middle one may be a quoted group.
    {"FiberAutotest", 20, "P,\"1,25\",850", 0, {"<13>:1,25:850:P"}, {"<13>:P"}, "B:", ""},
    {"FiberDiagnostics", 21, "F,3.10,1300", 0, {"<14>:3.10:1300:F"}, {"<14>:F"}, "G:", ""},
    {"FiberOfTwoFieldsRecordsNothing", 20, "P,1.25", 0, {}, {}, "", ""},
    {"FiberOfFourFieldsRecordsNothing", 21, "P,1.25,850,x", 0, {}, {}, "", ""},

    // Wiremap: pin masks 1 to 9, bit j for far-end pin j + 1, "%03x" each.
    {"WiremapStraight", 1, "P,123456789,123456789", 0, {}, {}, "W:", "001002004008010020040080100"},
    {"WiremapDotClearsItsPin", 1, "P,12.456789,123456789", 0, {}, {}, "W:", "001002000008010020040080100"},
    {"WiremapDotClearsBitsSetBefore", 1, "F,2.,51", 0, {}, {}, "W:", "000000000000000000000000000"},
    {"WiremapShieldLetter", 1, "P,12345678S,12345678S", 0, {}, {}, "W:", "001002004008010020040080100"},
    {"WiremapLetterMarksEveryFarPositionOfIt", 1, "F,S2,S2S", 0, {}, {}, "W:", "005002000000000000000000000"},
    {"WiremapCrossedPair", 1, "F,123654789,123456789", 0, {}, {}, "W:", "001002004020010008040080100"},
    {"WiremapUntested", 1, "UNTESTED", 0, {}, {}, "", ""},
    {"WiremapNearEndOfTenIsRefused", 1, "P,123456789S,123456789", 1, {}, {}, "", ""},
    {"WiremapTwoFieldsAreRefused", 1, "P,123456789", 1, {}, {}, "", ""},
    {"WiremapFourFieldsAreRefused", 1, "P,123456789,123456789,0", 1, {}, {}, "", ""},
    // Short strings, pin 0 and a far end that is no pin connect nothing and write nothing
    // outside the nine masks.
    {"WiremapShortNearEnd", 1, "P,123,123456789", 0, {}, {}, "W:", "001002004000000000000000000"},
    {"WiremapShortFarEnd", 1, "F,123,1", 0, {}, {}, "W:", "001000000000000000000000000"},
    {"WiremapNearDigitZero", 1, "F,10,12", 0, {}, {}, "W:", "001000000000000000000000000"},
    {"WiremapFarEndNoPin", 1, "F,12,10", 0, {}, {}, "W:", "001000000000000000000000000"},
    {"WiremapEmptyPinStrings", 1, "F,,", 0, {}, {}, "W:", "000000000000000000000000000"},
};

// Each kReplyLineCases row runs as its own test, named by its name field.
class ReplyLine : public testing::TestWithParam<ReplyLineCase> {};

TEST_P(ReplyLine, RecordsItsItemsOrIsRefused)
{
    const ReplyLineCase& c = GetParam();
    // Puts in place the globals theGlobals refers to, for this case only; ParseContext here
    // carries no cable catalogue.
    ScopedTesterGlobals globals;
    // A fresh ParsedTest, so every list and element the case compares starts empty.
    ParsedTest out;
    // Example: ResistanceVisitingOrder, "P,1,2,3,4,5,abcde" at index 2, visits value fields 5, 3,
    // 2, 1, 4, each taking the flag character at its own position, giving "<12>:5:e" first and
    // "<12>:4:d" last.
    EXPECT_EQ(torvik::ParseLine(c.line, c.index, torvik::ParseContext{.program = &theGlobals}, out), c.expected);
    // The lists are compared whole, so item order matters and a refused line must leave them
    // empty.
    EXPECT_EQ(out.resultItems, c.resultItems);
    EXPECT_EQ(out.subTestItems, c.subTestItems);
    EXPECT_EQ(out.test[test_el::kTests], c.tests);
    EXPECT_EQ(out.wiremap[wiremap_el::kData], c.wiremap);
}

// The generator names each instance by its case; gtest requires these names to be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TorVikPro, ReplyLine, testing::ValuesIn(kReplyLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TorVikProWiremap, ResultIsTheFirstField)
{
    ScopedTesterGlobals globals;
    ParsedTest out;
    // A three-field line at index 1 is a wiremap line and is taken.
    ASSERT_EQ(torvik::ParseLine("FAIL,12,12", 1, {.program = &theGlobals}, out), 0);
    // The wiremap record keeps the first field as sent, "FAIL", not shortened to one letter.
    EXPECT_EQ(out.wiremap[wiremap_el::kResult], "FAIL");
}

// A cable line of twenty fields: the name, the pair-code group, the NEXT model (field 11) and
// the capacitance limit (field 5) vary.
std::string CableLine(const std::string& name, const std::string& group, const std::string& nextModel = "Channel",
                      const std::string& capacitance = "20")
{
    // Twenty fields: 0 name, 1 pair group in parentheses, 3 NVP, 4 length, 5 capacitance, 6
    // resistance, 7 and 8 the frequencies, 9 and 11 the two model names, 10 and 12 their limits,
    // 13 ACR, 14 and 15 impedance, 18 delay, 19 return loss; 2, 16 and 17 are filler.
    return name + ",(" + group + "),unused,0.69,90.0," + capacitance + ",9.38,1,100,Flat,24.0," + nextModel +
           ",30.1,6.1,85,115,u16,u17,555,10.0";
}

struct ReplyCableCase {
    const char* name;
    std::string line;
    Strings expected;  // SubType, Standard, PairA..PairD, NVP of pairs 1 and 4, NEXTModel, CapLmt
};

// Pairs are stored third, second, first, fourth, skipping X, so (12,36,X,78) gives 3,6 then 1,2
// then 7,8 with PairD empty; a name in the catalogue takes its standard, an unknown name gets
// "<539>" and a subtype from its group: none F, pairs T, "<536>" C.
const ReplyCableCase kReplyCableCases[] = {
    {"PairsInTheOrderThreeTwoOneFour", CableLine("CAT5E", "12,36,45,78"),
     {"T", "TIA-568-B", "4,5", "3,6", "1,2", "7,8", "0.69", "0.69", "C", "20.0"}},
    {"UnusedPairLeavesTheLastEmpty", CableLine("CAT5E", "12,36,X,78"),
     {"T", "TIA-568-B", "3,6", "1,2", "7,8", "", "0.69", "0.69", "C", "20.0"}},
    {"ShortGroupGivesThePairsItHas", CableLine("CAT5E", "12,36"),
     {"T", "TIA-568-B", "3,6", "1,2", "", "", "0.69", "0.69", "C", "20.0"}},
    {"ModelNameInAnyCase", CableLine("CAT5E", "12,36,45,78", "basic LINK"),
     {"T", "TIA-568-B", "4,5", "3,6", "1,2", "7,8", "0.69", "0.69", "B", "20.0"}},
    {"OtherModelNameIsX", CableLine("CAT5E", "12,36,45,78", "Permanent"),
     {"T", "TIA-568-B", "4,5", "3,6", "1,2", "7,8", "0.69", "0.69", "X", "20.0"}},
    {"CapacitanceNotANumber", CableLine("CAT5E", "12,36,45,78", "Channel", "n/a"),
     {"T", "TIA-568-B", "4,5", "3,6", "1,2", "7,8", "0.69", "0.69", "C", "0.0"}},
    {"CatalogueCoaxTakesTheCoaxLabel", CableLine("RG6", "C1"),
     {"C", "IEEE", "<536>", "", "", "", "0.69", "0.69", "C", "20.0"}},
    {"UnknownWithoutPairsIsFibre", CableLine("MYSTERY", ""),
     {"F", "<539>", "", "", "", "", "<528>", "<528>", "C", "20.0"}},
    {"UnknownWithPairsIsTwistedPair", CableLine("MYSTERY", "12,36"),
     {"T", "<539>", "3,6", "1,2", "", "", "0.69", "0.69", "C", "20.0"}},
    {"UnknownWithTheCoaxLabelIsCoax", CableLine("MYSTERY", "<536>"),
     {"C", "<539>", "<536>", "", "", "", "0.69", "0.69", "C", "20.0"}},
};

class TorVikProCableLine : public testing::TestWithParam<ReplyCableCase> {};

TEST_P(TorVikProCableLine, FillsTheCableType)
{
    const ReplyCableCase& c = GetParam();
    ScopedTesterGlobals globals;
    CCableTypeCatalog types;
    // Two catalogue rows: CAT5E, whose row names TIA-568-B and subtype T, and RG6, with IEEE and
    // C; the case names are looked up in them.
    LoadCatalogue(types, globals.strings, {"1;CAT5E;Cat 5e;TIA-568-B;T;Category 5e;", "2;RG6;RG-6;IEEE;C;Coax;"});
    torvik::ParseContext ctx{.program = &theGlobals};
    // The catalogue is optional in ParseContext; the hand-written tests below pass none, and their
    // names take the unknown-name standard.
    ctx.catalogue = &types;
    ParsedTest out;
    // Index 12 selects the cable reading; every case here must be taken.
    ASSERT_EQ(torvik::ParseLine(c.line, 12, ctx, out), 0);
    const CCableRecord& cable = out.cable;
    EXPECT_EQ((Strings{cable[cable_el::kSubType], cable[cable_el::kStandard], cable[cable_el::kPairA],
                       cable[cable_el::kPairB], cable[cable_el::kPairC], cable[cable_el::kPairD], cable[cable_el::kNvp1],
                       cable[cable_el::kNvp4], cable[cable_el::kNEXTModel], cable[cable_el::kCapLmt]}),
              c.expected);
    // The cable line fills only the cable record, adding nothing to the Tests field.
    EXPECT_EQ(out.test[test_el::kTests], "") << "the cable line adds no code";
}

INSTANTIATE_TEST_SUITE_P(TorVikPro, TorVikProCableLine, testing::ValuesIn(kReplyCableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every element the cable line writes, from one line written by hand.
TEST(TorVikProCableLine, WritesEachLimitFromItsField)
{
    ScopedTesterGlobals globals;
    ParsedTest out;
    // UTP6 is in no catalogue, so its Standard becomes "<539>".
    ASSERT_EQ(torvik::ParseLine("UTP6,(12,36,45,78),f2,0.72,100.0,5.5,9.4,1,250,Basic Link,35.9,Channel,39.9,"
                                "10.2,80,120,f16,f17,498,8.0",
                                12, {.program = &theGlobals}, out),
              0);
    // expected starts with every element empty, so any element the line should not touch must stay
    // empty in out.
    CCableRecord expected{};
    expected[cable_el::kName] = expected[cable_el::kType] = "UTP6";
    expected[cable_el::kSubType] = "T";
    expected[cable_el::kStandard] = "<539>";
    // The single NVP field, 0.72, fills all four pair NVPs.
    for (std::size_t i = 0; i < 4; ++i) expected[cable_el::kNvp1 + i] = "0.72";
    expected[cable_el::kPairA] = "4,5";
    expected[cable_el::kPairB] = "3,6";
    expected[cable_el::kPairC] = "1,2";
    expected[cable_el::kPairD] = "7,8";
    expected[cable_el::kOhmsLmt] = "9.4";
    expected[cable_el::kHiLngthLmt] = "100.0";
    // No field holds a low length limit; 0.0 is always written.
    expected[cable_el::kLoLngthLmt] = "0.0";
    expected[cable_el::kCapLmt] = "5.5";
    expected[cable_el::kACRLmt] = "10.2";
    expected[cable_el::kLoImpLmt] = "80";
    expected[cable_el::kHiImpLmt] = "120";
    expected[cable_el::kNEXTModel] = "C";
    expected[cable_el::kNEXTLmt] = "39.9";
    // Field 9, Basic Link, sets the attenuation model and field 11, Channel, the NEXT model; each
    // limit follows its model name's field.
    expected[cable_el::kAttenModel] = "B";
    expected[cable_el::kAttenLmt] = "35.9";
    expected[cable_el::kScnStrtFrq] = expected[cable_el::kGrdStrtFrq] = "1";
    expected[cable_el::kScnStpFrq] = expected[cable_el::kGrdStpFrq] = "250";
    expected[cable_el::kRLLmt] = "8.0";
    expected[cable_el::kDlyLmt] = "498";
    expected[cable_el::kSkewLimit] = "<528>";
    // Comparing every element proves the filler fields f2, f16 and f17 land nowhere.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(out.cable[i], expected[i]) << "element " << i;

    ParsedTest shorter;
    // One field short of twenty is refused, returning 1.
    EXPECT_EQ(torvik::ParseLine("UTP6,(12),a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q", 12, {.program = &theGlobals}, shorter),
              1)
        << "nineteen fields";
}

TEST(TorVikProCableLine, DecimalCommaLocaleStillReadsTheCapacitance)
{
    ScopedTesterGlobals globals;
    // Under a comma-decimal locale, 17.26 is still read as a number and written with one decimal
    // and a point, "17.3".
    ScopedLocale comma(kCommaLocale);
    ParsedTest out;
    ASSERT_EQ(torvik::ParseLine(CableLine("X", "12", "Channel", "17.26"), 12, {.program = &theGlobals}, out), 0);
    EXPECT_EQ(out.cable[cable_el::kCapLmt], "17.3");
}

// Listed dates are YY/MM/DD with a two-digit year: 90 and below become 20xx, 91 and above 19xx;
// month and day may have one digit and are zero-padded; any other shape, the empty string
// included, gives "".
TEST(TorVikProCatalog, DatesOfTheListing)
{
    struct Row {
        const char* listed;
        const char* date;
    };
    const Row rows[] = {
        {"05/08/18", "20050818"}, {"90/01/02", "20900102"}, {"91/01/02", "19910102"}, {"00/12/31", "20001231"},
        {"99/12/31", "19991231"}, {"05/8/1", "20050801"},   {"05/08/1", "20050801"},  {"5/08/18", ""},
        {"05/08/18/01", ""},      {"05/08", ""},            {"05/008/18", ""},        {"05/aa/18", ""},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(torvik::CatalogDate(r.listed), r.date) << r.listed;
}

TEST(TorVikProCatalog, LinesAfterTheHeadingEachCutAtFourCommas)
{
    // Six lines follow the heading: a blank one is dropped and the last, lacking a line feed, is
    // never read, leaving four.
    const std::string reply = "A1,AUTOTEST,05/08/18,10:15:00,P\r\n"  // the heading, whatever it holds
                              "A1,AUTOTEST,05/08/18,10:15:00,P\r\n"
                              "\r\n"
                              "B 2 ,linemap,91/01/02,09:00, f, x \r\n"
                              "C3,LENGTH,05/08/18/01,10:00,P\r\n"
                              "D4,LENGTH,05/08/18,10:00\r\n"
                              "E5,LENGTH,05/08/18,10:00,P";  // no line feed: not read
    // Each line splits at its first four commas: the four fields before them stay as listed, and
    // the rest, trimmed, becomes the status, so " f, x " gives "f, x".
    const std::vector<torvik::CatalogLine> lines = torvik::ReadCatalogLines(reply);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ((Strings{lines[0].name, lines[0].type, lines[0].date, lines[0].time, lines[0].status}),
              (Strings{"A1", "AUTOTEST", "20050818", "10:15:00", "P"}));
    EXPECT_EQ((Strings{lines[1].name, lines[1].type, lines[1].date, lines[1].time, lines[1].status}),
              (Strings{"B 2 ", "linemap", "19910102", "09:00", "f, x"}))
        << "the status is the trimmed rest; the other fields stand as listed";
    // A valid date and a non-empty status make a line complete.
    EXPECT_TRUE(lines[1].Complete());
    EXPECT_FALSE(lines[2].Complete()) << "a date of four parts";
    EXPECT_FALSE(lines[3].Complete()) << "no status";
    // A reply of only the heading, or one with no line feed at all, lists nothing.
    EXPECT_TRUE(torvik::ReadCatalogLines("ONLY THE HEADING\r\n").empty());
    EXPECT_TRUE(torvik::ReadCatalogLines("no line feed at all").empty());
}

// Fields are two numbers, the stored count and the tester id. The answer is complete only when the
// first three are non-empty; an incomplete one gives count 0 yet its id is still read; the id is
// trimmed, " TP 7 " giving "TP 7"; a missing id leaves a complete answer with an empty id.
TEST(TorVikProMemory, CountAndTesterId)
{
    struct Row {
        const char* reply;
        bool complete;
        long long count;
        const char* testerId;
    };
    const Row rows[] = {
        {"1024,512,3,TP-0042\r\n", true, 3, "TP-0042"}, {"1024,512,0,TP-0042\r\n", true, 0, "TP-0042"},
        {"1024,512,12, TP 7 \r\n", true, 12, "TP 7"},   {"1024,512,3\r\n", true, 3, ""},
        {",512,3,TP\r\n", false, 0, "TP"},              {"1024,,3,TP\r\n", false, 0, "TP"},
        {"1024,512,,TP\r\n", false, 0, "TP"},           {"", false, 0, ""},
    };
    for (const Row& r : rows) {
        const torvik::MemoryAnswer a = torvik::ReadMemoryAnswer(r.reply);
        EXPECT_EQ(a.complete, r.complete) << r.reply;
        EXPECT_EQ(a.count, r.count) << r.reply;
        EXPECT_EQ(a.testerId, r.testerId) << r.reply;
    }
}

}  // namespace
