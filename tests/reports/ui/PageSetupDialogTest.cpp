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

}  // namespace
