// The wire-map diagram's arithmetic without a canvas: how Data splits, where the rows stand on
// paper and on a page, and which wires and brackets a map gives.
#include "reports/WiremapDiagram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SplitCase {
    const char* name;
    const char* data;
    WiremapParts parts;
};
const SplitCase kSplits[] = {
    {"AllThree", "001002:3,c03", {"001002", "3", "c03"}},
    {"MapAlone", "001002", {"001002", "0", ""}},
    {"NoPairNumberButSecondMap", "001002,c03", {"001002", "0", "c03"}},
    {"EmptyPairNumber", "001002:", {"001002", "", ""}},
    // A comma at the very start starts no second map: it stays in the map.
    {"CommaAtStart", ",001002:4", {",001002", "4", ""}},
    {"Empty", "", {"", "0", ""}},
};
class WiremapSplit : public testing::TestWithParam<SplitCase> {};
TEST_P(WiremapSplit, GivesMapPairNumberAndSecondMap)
{
    const WiremapParts got = SplitWiremapData(GetParam().data);
    EXPECT_EQ(got.map, GetParam().parts.map);
    EXPECT_EQ(got.pairNumber, GetParam().parts.pairNumber);
    EXPECT_EQ(got.secondMap, GetParam().parts.secondMap);
}
INSTANTIATE_TEST_SUITE_P(Data, WiremapSplit, testing::ValuesIn(kSplits),
                         [](const auto& row) { return std::string(row.param.name); });

// Nine 10-unit columns: pin k at x = 10k + 5; the near pins at y 86, the far pins at 66.
const WiremapLayout kLayout = LayoutWiremap({0, 100, 90, 0}, 10, 4, 20);
constexpr int kDepth = 10;

WireLine Wire(int near, int far, bool red)
{
    return {10 * near + 5, 86, 10 * far + 5, 66, red};
}

std::vector<WireLine> WiresDrawn(const std::string& data)
{
    return WiremapLines(kLayout, SplitWiremapData(data), kDepth);
}

TEST(WiremapLines, StraightThroughIsNineBlackVerticalWires)
{
    std::vector<WireLine> expected;
    for (int pin = 0; pin < 9; ++pin) expected.push_back(Wire(pin, pin, false));
    EXPECT_EQ(WiresDrawn("001002004008010020040080100:0"), expected);
}

TEST(WiremapLines, CrossedPinsAreRedAndTheOthersBlack)
{
    std::vector<WireLine> expected = {Wire(0, 1, true), Wire(1, 0, true)};
    for (int pin = 2; pin < 9; ++pin) expected.push_back(Wire(pin, pin, false));
    EXPECT_EQ(WiresDrawn("002001004008010020040080100"), expected);
}

TEST(WiremapLines, BracketsJoinAPinToTheLowestPinOfItsGroupInsteadOfAWire)
{
    // Near pin 3 joined at the near end to pins 5 and 7; near pin 6 at the far end to pin 2.
    const std::vector<WireLine> lines = WiresDrawn("0010020048a0010020404080100");
    const std::vector<WireLine> bracketNear = {
        {35, 86, 35, 76, true}, {55, 86, 55, 76, true}, {35, 76, 55, 76, true}};
    const std::vector<WireLine> bracketFar = {
        {65, 66, 65, 76, true}, {25, 66, 25, 76, true}, {65, 76, 25, 76, true}};
    std::vector<WireLine> expected = {Wire(0, 0, false), Wire(1, 1, false), Wire(2, 2, false)};
    expected.insert(expected.end(), bracketNear.begin(), bracketNear.end());
    expected.push_back(Wire(4, 4, false));
    expected.push_back(Wire(5, 5, false));
    expected.insert(expected.end(), bracketFar.begin(), bracketFar.end());
    expected.push_back(Wire(7, 7, false));
    expected.push_back(Wire(8, 8, false));
    EXPECT_EQ(lines, expected);
}

TEST(WiremapLines, ABracketFlagWithoutAPinDrawsNothing)
{
    EXPECT_TRUE(WiresDrawn("800400").empty());
}

TEST(WiremapLines, BothFlagsDrawOnlyFromTheSecondMap)
{
    // Pin 1's group has both flags in the map: nothing. The second map's group 1 (both flags,
    // pins 1 and 2) draws its wires; its group 0 without both flags draws nothing.
    EXPECT_TRUE(WiresDrawn("000c06:2").empty());
    EXPECT_EQ(WiresDrawn("000c06:2,001c06"), (std::vector<WireLine>{Wire(1, 1, false), Wire(1, 2, true)}));
    // A comma at the start is no second map: the map's groups are read from the comma on.
    EXPECT_TRUE(WiresDrawn(",c06000").empty());
}

TEST(WiremapLines, AShortMapEndsAtItsEndAndAForeignCharacterCountsTwelve)
{
    // Group 1 has two digits: "2" then nothing, 0x020, pin 5. "z" in group 2 counts 12: 0x0C1
    // reaches pins 0, 6 and 7.
    EXPECT_EQ(WiresDrawn("00102"), (std::vector<WireLine>{Wire(0, 0, false), Wire(1, 5, true)}));
    EXPECT_EQ(WiresDrawn("0000000z1"), (std::vector<WireLine>{Wire(2, 0, true), Wire(2, 6, true), Wire(2, 7, true)}));
}

TEST(WiremapLayout, PaperPlacesTheNameBoxAndAThirdOfTheRestForTheDiagram)
{
    const IntRect body{100, 1000, 1300, 0};
    const int h = 40;
    EXPECT_EQ(WiremapNameBox(body, h), (IntRect{100, 1000, 300, 760}));
    const WiremapLayout paper = PaperWiremapLayout(body, h);
    EXPECT_EQ(paper.diagram.left, 300);
    EXPECT_EQ(paper.diagram.right, 633);  // 300 + 1000 / 3
    EXPECT_EQ(paper.column, 37);
    EXPECT_EQ(paper.PinX(8), 300 + 8 * 37 + 18);
    EXPECT_EQ(paper.nearLetters, (IntRect{300, 1000, 633, 960}));
    EXPECT_EQ(paper.nearBar, (IntRect{300, 960, 633, 956}));
    EXPECT_EQ(paper.farBar, (IntRect{300, 876, 633, 872}));  // two lines below the near bar
    EXPECT_EQ(paper.farLetters, (IntRect{300, 872, 633, 832}));
    EXPECT_EQ(paper.pairText, (IntRect{300, 832, 633, 792}));
}

TEST(WiremapLayout, APageFillsTheBodyLessATenthMovedLeft)
{
    const WiremapLayout page = ScreenWiremapLayout({10, -5, 910, -1005}, 30);
    EXPECT_EQ(page.diagram, (IntRect{80, -105, 800, -905}));
    // 8-unit bars with the rest of the 800 units between them, the pair text at the bottom.
    EXPECT_EQ(page.nearBar, (IntRect{80, -135, 800, -143}));
    EXPECT_EQ(page.farBar, (IntRect{80, -837, 800, -845}));
    EXPECT_EQ(page.pairText.bottom, -905);
}

TEST(WiremapText, PairNumbersNameTwoOfTheCablesPairs)
{
    const std::array<std::string, 4> pairs = {"12", "36", "45", "78"};
    const std::pair<const char*, const char*> cases[] = {
        {"1", " 12-36"}, {"2", " 12-45"}, {"3", " 12-78"}, {"4", " 36-45"}, {"5", " 36-78"},
        {"6", " 45-78"}, {"0", ""},       {"7", ""},       {"-1", ""},      {"x", ""}};
    for (const auto& [number, text] : cases) EXPECT_EQ(PairCombination(number, pairs), text) << number;
}

TEST(WiremapText, PinLettersAreTheFirstNineCharacters)
{
    const std::array<std::string, 9> english = {"1", "2", "3", "4", "5", "6", "7", "8", "S"};
    EXPECT_EQ(PinLetters("12345678S and more"), english);
    const std::array<std::string, 9> wide = {"Ä", "ü", "3", "", "", "", "", "", ""};
    EXPECT_EQ(PinLetters("Äü3"), wide);
}

}  // namespace
