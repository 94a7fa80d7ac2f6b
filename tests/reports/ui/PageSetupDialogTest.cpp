// The page-setup dialog offscreen: the margins a print uses shown in the unit of the lengths
// and read back unchanged, with the stored paper and orientation chosen.
#include "reports/ui/PageSetupDialogWT.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

#include "database/StringHelpers.h"
#include "reports/TestView.h"
#include "support/QtApp.h"

namespace {

// Margins never set show as what a print applies then (10 mm), not as 0, and OK keeps them.
TEST(PageSetupDialogTest, MarginsShowInTheUnitOfTheLengthsAsAPrintUsesThemAndReadBack)
{
    EnsureQtApp();
    struct Row {
        const char* name;
        int units;
        std::uint32_t heading;  // the label naming the unit
        IntRect stored;
        double shown[4];  // left, top, right, bottom
        IntRect readBack;
    };
    const Row rows[] = {
        {"feet: inches", UNITS_FEET, 1075, {1000, 2540, 500, 0}, {1.0, 2.54, 0.5, 0.0}, {1000, 2540, 500, 0}},
        {"metres: millimetres", UNITS_METERS, 1076, {1000, 2540, 500, 0}, {10.0, 25.4, 5.0, 0.0}, {1000, 2540, 500, 0}},
        {"never set, feet", UNITS_FEET, 1075, {}, {0.394, 0.394, 0.394, 0.394}, {394, 394, 394, 394}},
        {"never set, metres", UNITS_METERS, 1076, {}, {10.0, 10.0, 10.0, 10.0}, {1000, 1000, 1000, 1000}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PrintSettings settings;
        settings.Margins = r.stored;
        settings.PaperSize = 9;
        settings.Orientation = 2;
        CPageSetupDialogWT dialog(nullptr);
        ASSERT_TRUE(dialog.LoadSettings(settings, r.units));
        dialog.show();
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(static_cast<QDoubleSpinBox*>(dialog.Control(CPageSetupDialogWT::kMarginEdits[i]))->value(),
                             r.shown[i]) << i;
        for (std::uint32_t heading : {1075u, 1076u})
            EXPECT_EQ(dialog.Control(heading)->isVisible(), heading == r.heading) << heading;
        EXPECT_EQ(static_cast<QComboBox*>(dialog.Control(CPageSetupDialogWT::kPaperList))->currentData().toInt(), 9);
        EXPECT_TRUE(static_cast<QRadioButton*>(dialog.Control(CPageSetupDialogWT::kLandscape))->isChecked());

        PrintSettings back = settings;
        dialog.ReadBack(back);
        EXPECT_EQ(back.Margins, r.readBack);
        EXPECT_EQ(PageMargins(&back, r.units), PageMargins(&settings, r.units)) << "the print is unchanged";
        EXPECT_EQ(back.PaperSize, 9);
        EXPECT_EQ(back.Orientation, 2);
    }
}

TEST(PageSetupDialogTest, ThePrinterListHoldsThePdfPrinterAtLeastAndKeepsTheStoredChoice)
{
    EnsureQtApp();
    for (const char* stored : {"", "PDF"}) {
        SCOPED_TRACE(stored);
        PrintSettings settings;
        settings.PrinterDevice = stored;
        CPageSetupDialogWT dialog(nullptr);
        ASSERT_TRUE(dialog.LoadSettings(settings, UNITS_METERS));
        auto* list = static_cast<QComboBox*>(dialog.Control(CPageSetupDialogWT::kPrinterList));
        EXPECT_GE(list->findText("PDF"), 0);
        EXPECT_TRUE(list->isEnabled());
        if (*stored) {
            EXPECT_EQ(list->currentText(), stored);
        }
        EXPECT_GE(list->currentIndex(), 0);
        PrintSettings back = settings;
        dialog.ReadBack(back);
        EXPECT_EQ(back.PrinterDevice, list->currentText().toStdString());
    }
}

// Margins that would leave the body less than its least room are refused: a margin typed past
// the room the opposite one leaves stops there, across and down, and a stored one too wide for
// the paper shows cut back to it.
TEST(PageSetupDialogTest, NoMarginsLeaveTheBodyLessThanItsLeastRoom)
{
    EnsureQtApp();
    struct Row {
        const char* name;
        int units;
        int paper, orientation;
        double paperWidth, paperHeight;  // in the unit shown, turned as chosen
        IntRect stored;
        std::size_t typed;  // the margin typed, and its opposite: left and right, or top and bottom
        double value;
    };
    const Row rows[] = {
        {"Letter portrait, inches: right past the left's room", UNITS_FEET, 1, 1, 8.5, 11.0, {3200, 500, 500, 500}, 2, 9.0},
        {"A4 landscape, mm: bottom past the top's room", UNITS_METERS, 9, 2, 297.0, 210.0, {1000, 6000, 1000, 1000}, 3, 500.0},
        {"stored wider than the paper", UNITS_FEET, 1, 1, 8.5, 11.0, {5000, 5000, 5000, 5000}, 0, 5.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PrintSettings settings;
        settings.Margins = r.stored;
        settings.PaperSize = r.paper;
        settings.Orientation = r.orientation;
        CPageSetupDialogWT dialog(nullptr);
        ASSERT_TRUE(dialog.LoadSettings(settings, r.units));
        static_cast<QDoubleSpinBox*>(dialog.Control(CPageSetupDialogWT::kMarginEdits[r.typed]))->setValue(r.value);
        PrintSettings back = settings;
        dialog.ReadBack(back);

        const double scale = r.units == UNITS_FEET ? 1000.0 : 100.0;
        const double perInch = r.units == UNITS_FEET ? 1.0 : 25.4;
        const IntRect& m = back.Margins;
        const IntRect& least = back.MinMargins;
        const double across = r.paperWidth * scale - least.left - least.right - m.left - m.right;
        const double down = r.paperHeight * scale - least.top - least.bottom - m.top - m.bottom;
        EXPECT_NEAR(across, std::max(kLeastBodyWidthInches * perInch * scale, across), 1.0);
        EXPECT_NEAR(down, std::max(kLeastBodyHeightInches * perInch * scale, down), 1.0);
        // The margin typed took all the room it could.
        const bool sideways = r.typed % 2 == 0;
        EXPECT_NEAR(sideways ? across : down, (sideways ? kLeastBodyWidthInches : kLeastBodyHeightInches) * perInch * scale, 1.0);
    }
}

}  // namespace
