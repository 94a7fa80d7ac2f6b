/*
 * Checks that FitOnScreen brings a saved window rectangle inside the screen's available area,
 * moving it back in and shrinking only a side longer than the screen. Also checks that
 * FirstStartRect centres a window of three quarters of the screen.
 */
#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// A 1280 by 1024 screen whose available area starts below a 24-pixel panel.
constexpr IntRect kScreen{0, 24, 1280, 1024};

struct Fit {
    const char* name;
    IntRect saved;
    IntRect placed;
};
// Rectangles read as left, top, right, bottom: the 800-wide window at 2000 is moved so its right
// edge is at 1280, giving a left of 480.
const Fit kFits[] = {
    {"InsideStaysAsSaved", {100, 100, 900, 700}, {100, 100, 900, 700}},
    {"LargerScreenTaken", {0, 0, 3840, 2160}, {0, 24, 1280, 1024}},
    {"OffToTheRightMovedBack", {2000, 100, 2800, 700}, {480, 100, 1280, 700}},
    {"AboveAndLeftMovedBack", {-500, -300, 300, 300}, {0, 24, 800, 624}},
    {"WiderOnlyShrinksItsWidth", {-50, 200, 1500, 600}, {0, 200, 1280, 600}},
    {"UnderThePanelMovedDown", {10, 0, 810, 600}, {10, 24, 810, 624}},
};

class WindowPlacement : public testing::TestWithParam<Fit> {};

TEST_P(WindowPlacement, SavedRectangleIsBroughtInsideTheScreen)
{
    EXPECT_EQ(FitOnScreen(GetParam().saved, kScreen), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Saved, WindowPlacement, testing::ValuesIn(kFits),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WindowPlacementFirstStart, TakesThreeQuartersOfTheScreenCentred)
{
    // The 1280 by 1000 area gives 960 by 750, so left is 0 + 160 and top is 24 + 125.
    EXPECT_EQ(FirstStartRect(kScreen), (IntRect{160, 149, 1120, 899}));
    EXPECT_EQ(FirstStartRect({1920, 0, 3840, 1080}), (IntRect{2160, 135, 3600, 945}));
}

}  // namespace
