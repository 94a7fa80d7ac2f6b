// The progress window: Cancel seen by CheckCancel, other windows' commands stop the loop
// instead of running inside it, and ranges past 16 bits and past int.
#include "core/ui/ProgressDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

#include <gtest/gtest.h>

#include "core/LanguageFile.h"
#include "support/FakeUserInterface.h"
#include "support/QtApp.h"
#include "support/ScopedGlobals.h"

namespace {

class ProgressDialogTest : public testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    QProgressBar* Bar() { return dialog.findChild<QProgressBar*>("bar"); }
    QPushButton* Cancel() { return dialog.findChild<QPushButton*>("cancel"); }
    CProgressDialog dialog{nullptr, 0, nullptr};
};

TEST_F(ProgressDialogTest, CancelIsSeenByTheNextCheck)
{
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.CheckCancel());
    dialog.SetMessage("Copying");
    Cancel()->click();
    EXPECT_TRUE(dialog.CheckCancel());
    EXPECT_TRUE(dialog.isVisible()) << "the owner closes the window, not Cancel";
    EXPECT_EQ(dialog.findChild<QLabel*>("message")->text(), "");
}

TEST_F(ProgressDialogTest, CancelPressedWhileEventsArePumped)
{
    QMetaObject::invokeMethod(Cancel(), "click", Qt::QueuedConnection);
    EXPECT_TRUE(dialog.CheckCancel());
}

TEST_F(ProgressDialogTest, ClickOnAnotherWindowStopsTheLoopWithoutRunningItsCommand)
{
    QPushButton other("Delete job");
    other.show();
    bool ran = false;
    QObject::connect(&other, &QPushButton::clicked, [&] { ran = true; });
    QPoint centre = other.rect().center();
    QCoreApplication::postEvent(&other, new QMouseEvent(QEvent::MouseButtonPress, centre, other.mapToGlobal(centre),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&other, new QMouseEvent(QEvent::MouseButtonRelease, centre, other.mapToGlobal(centre),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(dialog.CheckCancel());
    EXPECT_FALSE(ran);
}

// A close asked of a window ends the loop; a child widget closing itself (the splash picture
// inside the main window when its time is up) must not cancel the work running.
TEST_F(ProgressDialogTest, OnlyAWindowsCloseStopsTheLoop)
{
    for (bool window : {false, true}) {  // a stop is kept, so the child comes first
        SCOPED_TRACE(window ? "window" : "child widget");
        QWidget frame;
        auto* closing = window ? new QWidget : new QWidget(&frame);
        std::unique_ptr<QWidget> owned(window ? closing : nullptr);
        frame.show();
        closing->show();
        QMetaObject::invokeMethod(closing, "close", Qt::QueuedConnection);
        EXPECT_EQ(dialog.CheckCancel(), window);
    }
}

TEST_F(ProgressDialogTest, RangesFillExactly)
{
    struct Row {
        long long lower, upper, steps;
        int barMax, barValue;
    };
    const Row rows[] = {
        {0, 10, 10, 10, 10},
        {0, 100000, 70000, 100000, 70000},        // past the 16-bit range
        {0, 5'000'000'000LL, 0, 1'000'000, 0},    // past int: drawn scaled
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.upper);
        dialog.SetRange(row.lower, row.upper);
        dialog.SetPos(row.lower);
        dialog.SetStep(1);
        for (long long i = 0; i < row.steps; ++i) dialog.StepIt();
        EXPECT_EQ(Bar()->maximum(), row.barMax);
        EXPECT_EQ(Bar()->value(), row.barValue);
    }
    dialog.SetPos(2'500'000'000LL);
    EXPECT_EQ(Bar()->value(), 500'000);
    dialog.SetPos(9'000'000'000LL);
    EXPECT_EQ(dialog.Pos(), 5'000'000'000LL) << "a position past the range stays at its end";
}

// A message longer than the window (an upload's in German, with long job and test names)
// widens it at once, so that the count at its end shows; its centre stays, and a shorter
// message after it does not make the window jump back.
TEST(ProgressDialogMessage, ALongerMessageWidensTheWindowAboutItsCentre)
{
    EnsureQtApp();
    QWidget owner;
    owner.resize(900, 600);
    owner.show();
    CProgressDialog dialog(&owner, 0, nullptr);
    auto* message = dialog.findChild<QLabel*>("message");
    dialog.SetMessage("Das Messgerät wird nach der Anzahl seiner Tests gefragt...");
    const QPoint centre = dialog.geometry().center();
    const int width = dialog.width();
    dialog.SetMessage("Projekt GEBAEUDE OST STEIGLEITUNG 4, Test VERTEILER 3 DOSE 112 wird übertragen (11 von 24)");
    EXPECT_GT(dialog.width(), width);
    EXPECT_GE(message->width(), message->sizeHint().width()) << "the whole text, its count included";
    EXPECT_LE(std::abs(dialog.geometry().center().x() - centre.x()), 1);
    const int wide = dialog.width();
    dialog.SetMessage("Zeilen 3: 1");
    QApplication::processEvents();
    EXPECT_EQ(dialog.width(), wide);
}

TEST(ProgressDialogCaption, CaptionIdElseTheTemplatesTitleAndSetCaptionReplacesIt)
{
    EnsureQtApp();
    FakeStringSource strings;
    strings.texts = {{42, "Uploading"}};
    Result<CLanguageFile> texts =
        CLanguageFile::Parse(std::string(CLanguageFile::kMagic) + "\ndialog\t408\t0\tBitte warten\n");
    ASSERT_TRUE(texts.ok());
    // The title is read once, when the window is made.
    std::unique_ptr<CProgressDialog> named, unnamed;
    {
        ScopedGlobals globals({.strings = &strings});
        named = std::make_unique<CProgressDialog>(nullptr, 42, &texts.value());
        unnamed = std::make_unique<CProgressDialog>(nullptr, 0, &texts.value());
    }
    EXPECT_EQ(named->windowTitle(), "Uploading");
    EXPECT_EQ(unnamed->windowTitle(), "Bitte warten");

    // The upload adds the tester's test count to the caption it was given.
    named->SetCaption(named->GetCaption() + " (4 tests)");
    EXPECT_EQ(named->windowTitle(), "Uploading (4 tests)");
}

}  // namespace
