// The test information dialog offscreen over the report folder's tests, with the built English
// texts: the header and title, the tabs each test gets with their captions and pass or fail
// icons, and F1 on a page asking the help for its topic, or leaving the key to the dialog's own
// help on the default page; the measurement pages drawing their section of the detailed
// report, the ELFEXT page on a taller area that scrolls.
#include "reports/ui/TestInfoDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include "core/LanguageFile.h"
#include "database/ProgramGlobals.h"
#include "reports/DetailedReport.h"
#include "reports/ui/KORVPage.h"
#include "reports/ui/TestInfoSheet.h"
#include "reports/ui/TestViewWidget.h"
#include "seams/IHelpContext.h"
#include "support/QtApp.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

struct RecordingHelp : IHelpContext {
    void ShowHelpContext(std::uint32_t context) override { contexts.push_back(context); }
    std::vector<std::uint32_t> contexts;
};

// What a tab's icon shows: 'P' mostly green, 'F' mostly red, '-' none.
char IconMark(const QIcon& icon)
{
    if (icon.isNull()) return '-';
    const QImage image = icon.pixmap(16, 16).toImage();
    long red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            if (c.red() > c.green() + 60) ++red;
            if (c.green() > c.red() + 60) ++green;
        }
    return green > red ? 'P' : red > green ? 'F' : '?';
}

// Pixels of the image darker than mid grey.
long DarkPixels(const QImage& image)
{
    long dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

class TestInfoDialogTest : public testing::Test, public ReportFolder {
protected:
    TestInfoDialogTest()
    {
        EnsureQtApp();
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnenu.lng");
        EXPECT_TRUE(file.ok());
        if (file.ok()) english = std::make_unique<CLanguageFile>(std::move(file.value()));
    }
    std::unique_ptr<CTestInfoDialog> Open(const std::string& key)
    {
        auto dialog = std::make_unique<CTestInfoDialog>(Context(), [this] { return english.get(); }, &help, key,
                                                        nullptr);
        dialog->show();
        return dialog;
    }
    // Each tab as "caption:mark".
    static std::vector<std::string> Tabs(const CTestInfoSheet& sheet)
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.count(); ++i)
            tabs.push_back(sheet.tabText(i).toStdString() + ":" + IconMark(sheet.tabIcon(i)));
        return tabs;
    }
    static std::string Field(const QDialog& dialog, std::uint32_t id)
    {
        auto* label = dialog.findChild<QLabel*>(QString::number(id));
        return label ? label->text().toStdString() : "<none>";
    }

    std::unique_ptr<CLanguageFile> english;
    RecordingHelp help;
};

TEST_F(TestInfoDialogTest, EachTestGetsItsTabsWithCaptionsAndMarks)
{
    struct Row {
        const char* name;
        std::string ReportFolder::*key;
        std::vector<std::string> tabs;
    };
    const Row rows[] = {
        {"full autotest", &ReportFolder::autotest,
         {"Wire Map:P", "Pair Data:P", "Return Loss:P", "NEXT:P", "Attenuation:P", "ACR:P", "PSACR:P", "PSFEXT:P",
          "PSNEXT:P", "ELFEXT:P"}},
        {"crossed pairs", &ReportFolder::crossed, {"Wire Map:F", "Pair Data:P", "NEXT:F"}},
        {"fibre", &ReportFolder::fibreFI, {"Fiber:F"}},
        {"unfinished", &ReportFolder::unfinished, {"Test:F"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto dialog = Open(this->*row.key);
        EXPECT_EQ(Tabs(*dialog->Sheet()), row.tabs);
    }
}

TEST_F(TestInfoDialogTest, HeaderAndTitleOfTheAutotest)
{
    std::string date = "20240305";
    FormatShortDate(date);
    auto dialog = Open(autotest);
    // Strings are the folder's "<id>" markers; the language file gives the dialog's texts.
    EXPECT_EQ(dialog->windowTitle().toStdString(), S(ids::kTestInfoTitle) + ":A01 (TIA CAT6 CH UTP)");
    EXPECT_EQ(Field(*dialog, CTestInfoDialog::kCompany), "Acme Cabling Ltd");
    EXPECT_EQ(Field(*dialog, CTestInfoDialog::kTester), "QX2426 [123/456]");
    EXPECT_EQ(Field(*dialog, CTestInfoDialog::kJob), "Riverside");
    EXPECT_EQ(Field(*dialog, CTestInfoDialog::kOperator), "Ann Smith");
    EXPECT_EQ(Field(*dialog, CTestInfoDialog::kDate), date);
    EXPECT_EQ(Field(*dialog, CTestInfoDialog::kCableType), "TIA-568-B.2-1");
    EXPECT_EQ(Field(*dialog, CTestInfoDialog::kFrequencyRange), "1-100 " + S(ids::kTestInfoMHz));
    auto* nvp = dialog->findChild<QComboBox*>(QString::number(CTestInfoDialog::kNvpList));
    ASSERT_NE(nvp, nullptr);
    ASSERT_EQ(nvp->count(), 2);
    EXPECT_EQ(nvp->itemText(0).toStdString(), S(ids::kTestInfoNone));
    EXPECT_EQ(nvp->itemText(1).toStdString(), S(ids::kTestInfoNvp) + "  69");
    EXPECT_EQ(nvp->currentIndex(), 0);
}

TEST_F(TestInfoDialogTest, F1AsksForTheActivePagesTopicAndLeavesTheDefaultPageToTheDialog)
{
    auto dialog = Open(autotest);
    CTestInfoSheet& sheet = *dialog->Sheet();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), kWindowWaitMs));
    const int acr = 5;
    ASSERT_EQ(sheet.tabText(acr), "ACR");
    sheet.setCurrentIndex(acr);
    sheet.Page(acr)->setFocus();
    QTest::keyClick(sheet.Page(acr), Qt::Key_F1);
    EXPECT_EQ(help.contexts, std::vector<std::uint32_t>{0x2061B});

    auto unfinishedDialog = Open(unfinished);
    unfinishedDialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(unfinishedDialog.get(), kWindowWaitMs));
    CKORVPage* page = unfinishedDialog->Sheet()->Page(0);
    page->setFocus();
    help.contexts.clear();
    QTest::keyClick(page, Qt::Key_F1);
    EXPECT_TRUE(help.contexts.empty()) << "the default page has no topic of its own";
}

TEST_F(TestInfoDialogTest, AMeasurementPageDrawsItsSectionWithoutTheVerdictLine)
{
    auto dialog = Open(autotest);
    CTestInfoSheet& sheet = *dialog->Sheet();
    const int next = 3;
    ASSERT_EQ(sheet.tabText(next), "NEXT");
    sheet.setCurrentIndex(next);
    CTestViewWidget& view = *sheet.Page(next)->m_pView;
    ASSERT_NE(view.Report(), nullptr);
    EXPECT_EQ(view.Report()->m_nSectionMask, static_cast<std::uint32_t>(SECTION_NEXT));

    // The table's rows are on the screen ...
    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(DarkPixels(shot), 500) << "the NEXT table is not drawn";
    // ... and they are the NEXT table's alone: its pairs, no test block and no verdict line.
    CRecordingCanvas canvas(96);
    view.Draw(canvas);
    EXPECT_NE(canvas.Find("12-36"), nullptr);
    for (const std::string& text : canvas.Texts()) {
        EXPECT_NE(text.rfind(S(ids::kTitleNext) + ": ", 0), 0u) << text;
        EXPECT_NE(text, "A01") << "the test block is not on a page";
    }

    // A test without measurements draws nothing on its one page.
    auto empty = Open(unfinished);
    EXPECT_EQ(DarkPixels(empty->Sheet()->Page(0)->m_pView->grab().toImage()), 0);
}

TEST_F(TestInfoDialogTest, OnlyTheElfextPageScrolls)
{
    auto dialog = Open(autotest);
    CTestInfoSheet& sheet = *dialog->Sheet();
    for (int i = 0; i < sheet.count(); ++i) {
        SCOPED_TRACE(sheet.tabText(i).toStdString());
        sheet.setCurrentIndex(i);
        CKORVPage& page = *sheet.Page(i);
        auto* area = page.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        QScrollBar& bar = *area->verticalScrollBar();
        if (sheet.tabText(i) != "ELFEXT") {
            EXPECT_EQ(bar.maximum(), 0);
            EXPECT_EQ(page.m_pView->size(), area->viewport()->size()) << "the section is fitted to the view";
            continue;
        }
        // One and a half times an area taller than the page, at true size.
        EXPECT_GT(page.m_pView->height(), page.height());
        ASSERT_GT(bar.maximum(), 0);
        const QImage top = area->viewport()->grab().toImage();
        bar.setValue(bar.maximum());
        EXPECT_EQ(page.m_pView->y(), -bar.maximum());
        EXPECT_NE(area->viewport()->grab().toImage(), top) << "scrolling shows another part of the table";
    }
}

}  // namespace
