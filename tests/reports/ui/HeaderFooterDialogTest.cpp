// The header and footer dialog offscreen: which controls each choice enables, how stored
// choices are shown, and what OK and Cancel leave in the print settings.
#include "reports/ui/HeaderFooterDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "core/PrintSettings.h"
#include "database/ProgramGlobals.h"
#include "support/FakeUserInterface.h"
#include "support/QtApp.h"
#include "support/ScopedGlobals.h"

namespace {

// Indices in each part's eight-entry list: 1 is Company through 6 Custom Text, 7 Logo, and 0
// stands for no choice.
constexpr int kCustomText = 6, kLogo = 7;

class HeaderFooterDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The dialog fetches the texts of its list entries by these ids from the fake source.
        strings.texts = {{169, "Company"}, {163, "Page Number"}, {164, "Page No."},   {165, "Date"},
                         {166, "Date and Time"}, {167, "Custom Text"}, {168, "Logo"}};
    }
    // Control hands back a plain widget; the part's list control is known to be a combo box.
    QComboBox* List(CHeaderFooterDialog& dialog, std::size_t part)
    {
        return static_cast<QComboBox*>(dialog.Control(CHeaderFooterDialog::kParts[part].list));
    }
    QWidget* Edit(CHeaderFooterDialog& dialog, std::size_t part)
    {
        return dialog.Control(CHeaderFooterDialog::kParts[part].edit);
    }

    FakeStringSource strings;
    // Installs the fake strings as the dialog's text source for the fixture's life; declared after
    // strings, so it is torn down first.
    ScopedGlobals globals{{.strings = &strings}};
    PrintSettings settings;
};

TEST_F(HeaderFooterDialogTest, CustomTextEnablesItsOwnEditAndLogoTheFileControls)
{
    for (std::size_t part = 0; part < kHeaderFooterPartCount; ++part) {
        for (int choice : {kCustomText, kLogo}) {
            SCOPED_TRACE("part " + std::to_string(part) + ", choice " + std::to_string(choice));
            CHeaderFooterDialog dialog(theGlobals, settings, nullptr);
            ASSERT_EQ(List(dialog, part)->count(), 8);
            // Changing the index fires the combo's change signal, which is what the dialog's
            // enabling reacts to.
            List(dialog, part)->setCurrentIndex(choice);
            for (std::size_t other = 0; other < kHeaderFooterPartCount; ++other)
                EXPECT_EQ(Edit(dialog, other)->isEnabled(), choice == kCustomText && other == part) << other;
            // Every part shares one logo file edit and one browse button.
            EXPECT_EQ(dialog.Control(CHeaderFooterDialog::kLogoEdit)->isEnabled(), choice == kLogo);
            EXPECT_EQ(dialog.Control(CHeaderFooterDialog::kBrowse)->isEnabled(), choice == kLogo);
        }
    }
}

TEST_F(HeaderFooterDialogTest, StoredChoicesSelectTheirEntryOrNone)
{
    struct Row {
        const char* stored;
        int selected;
        const char* afterOk;
    };
    const Row rows[] = {
        {"", 0, ""},
        // Keys of no language, as OK stores them.
        {"DateTime", 5, "DateTime"},
        {"PageNumber", 3, "PageNumber"},
        {"CustomText", 6, "CustomText"},
        // Older settings hold display texts: the first entry beginning with it, in any case.
        {"Date and Time", 5, "DateTime"},
        {"date", 4, "Date"},
        {"PAGE", 2, "Page"},
        // Written in another language: no entry, and OK stores nothing.
        {"Seitenzahl", -1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        // List 5 is the right footer's list.
        settings.RightFooter = r.stored;
        CHeaderFooterDialog dialog(theGlobals, settings, nullptr);
        // An index of -1 means nothing is selected. "date" selects 4 rather than 5: both entries
        // begin with it, and the first one wins.
        EXPECT_EQ(List(dialog, 5)->currentIndex(), r.selected);
        dialog.accept();
        EXPECT_EQ(settings.RightFooter, r.afterOk);
    }
}

TEST_F(HeaderFooterDialogTest, OkStoresEveryPartAndCancelNothing)
{
    for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i)
        settings.*kHeaderFooterFields[i].text = "old " + std::to_string(i);
    settings.LogoFilename = "/srv/old.bmp";
    const PrintSettings before = settings;

    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        CHeaderFooterDialog dialog(theGlobals, settings, nullptr);
        for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i) {
            // Part i gets entry i + 1: part 0 Company, up to part 5 Custom Text.
            List(dialog, i)->setCurrentIndex(static_cast<int>(i) + 1);  // Company ... Custom Text
            // arg fills only %1, so the text is "%s new 0" and so on; the check below expects the
            // "%s" back unchanged.
            static_cast<QLineEdit*>(Edit(dialog, i))->setText(QString("%s new %1").arg(i));
        }
        static_cast<QLineEdit*>(dialog.Control(CHeaderFooterDialog::kLogoEdit))->setText("/srv/new.bmp");
        // Only accept writes to the settings; after reject the whole struct must equal its copy.
        ok ? dialog.accept() : dialog.reject();
        if (!ok) {
            EXPECT_EQ(settings, before);
            continue;
        }
        const char* stored[] = {"Company", "Page", "PageNumber", "Date", "DateTime", "CustomText"};
        for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i) {
            // Choices are stored as language-free keys, not as the display texts of the list.
            EXPECT_EQ(settings.*kHeaderFooterFields[i].choice, stored[i]) << i;
            EXPECT_EQ(settings.*kHeaderFooterFields[i].text, "%s new " + std::to_string(i)) << i;
        }
        EXPECT_EQ(settings.LogoFilename, "/srv/new.bmp");
    }
}

}  // namespace
