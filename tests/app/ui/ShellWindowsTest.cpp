// The splash window, the main frame's panes and placement, the folder picker and the
// new-database dialog.
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/FolderBrowser.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/SplashWnd.h"
#include "core/StatusBarText.h"
#include "seams/IUserInterface.h"
#include "support/FakeUserInterface.h"
#include "support/QtApp.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {

// Answers the next folder picker: cancels it, or chooses `folder`.
void AnswerFolderPicker(const QString& folder)
{
    // The zero-delay timer fires only once an event loop runs, which is the modal loop of the
    // picker opened by the caller's next call. Call this just before that call. An empty `folder`
    // means cancel.
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here returns only from this lambda, not from the test.
        ASSERT_TRUE(dialog);
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        // The folder is both the directory and the selection, so accepting reports that folder
        // itself.
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        static_cast<QDialog*>(dialog)->accept();
    });
}

TEST(SplashWnd, SitsAboveTheCentreOfItsParentAndClosesItself)
{
    EnsureQtApp();
    // A 754-pixel picture over a 640-pixel frame starts 57 pixels left of its edge.
    EXPECT_EQ(CSplashWnd::Placement({640, 480}, {754, 388}), QPoint(-57, 34));

    QWidget frame;
    frame.resize(1000, 700);
    QPointer<CSplashWnd> splash = new CSplashWnd(&frame, 111, 50);
    ASSERT_TRUE(splash->Create());
    EXPECT_EQ(splash->size(), QSize(754, 388));
    // It paints the program's picture, pixel for pixel.
    const QImage picture(QString::fromStdString(SourceDir() + "/resources/splash.png"));
    // grab renders the widget even though nothing has been shown yet.
    const QImage shown = splash->grab().toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(377, 194), QPoint(700, 350)})
        EXPECT_EQ(shown.pixel(at), picture.pixel(at)) << at.x() << "," << at.y();
    EXPECT_EQ(splash->pos(), QPoint(123, 144));
    frame.resize(640, 480);
    frame.show();  // a hidden window gets its new size when shown
    EXPECT_EQ(splash->pos(), QPoint(-57, 34)) << "the splash must follow its parent's real size";
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); })) << "the splash outlived its time-out";
}

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Ids map to texts: 197 is the plural count word, 465 the singular, and 158 the message
        // for CStatusBarText.
        strings.texts = {{197, "tests"}, {465, "test"}, {158, "Backup done"}};
        frame = std::make_unique<CMainFrame>();
    }
    // A label with this object name must exist, or findChild's null is dereferenced.
    QString Pane(const char* name) { return frame->findChild<QLabel*>(name)->text(); }

    FakeStringSource strings;
    // Members are destroyed in reverse order, so the frame goes before the fake strings are
    // uninstalled.
    ScopedGlobals globals{{.strings = &strings}};
    std::unique_ptr<CMainFrame> frame;  // made once the strings are in place
};

TEST_F(MainFrameTest, StatusPanes)
{
    EXPECT_EQ(Pane("testCountPane"), "") << "no database open: no count";
    // Zero takes the plural text 197, one the singular 465, and 25 the plural again.
    frame->UpdateTestCount(0);
    EXPECT_EQ(Pane("testCountPane"), "0 tests");
    frame->UpdateTestCount(1);
    EXPECT_EQ(Pane("testCountPane"), "1 test");
    frame->UpdateTestCount(25);
    EXPECT_EQ(Pane("testCountPane"), "25 tests");

    frame->SetStatusText("Ready");
    {
        // While in scope it shows text 158 in the message pane; leaving the scope puts "Ready"
        // back.
        CStatusBarText text(158, frame.get());
        EXPECT_EQ(Pane("messagePane"), "Backup done");
    }
    EXPECT_EQ(frame->GetStatusText(), "Ready");
}

TEST_F(MainFrameTest, PlacementFromTheSavedRectangleInsideTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen must hold a 500×400 window placed 10 and 20 pixels in: 10+500 ≤ 600 and 20+400 ≤
    // 440.
    ASSERT_GE(screen.width(), 600);
    ASSERT_GE(screen.height(), 440);
    const QRect inside(screen.left() + 10, screen.top() + 20, 500, 400);
    struct Row {
        const char* name;
        CMainFrame::WindowRect rc;
        bool maximised;
        QRect placed;  // where a window that is not maximised must stand
    };
    // An empty or inverted saved rectangle maximises the window. A rectangle starting 300 pixels
    // left of the screen moves right to the screen's edge but keeps its 500×400 size.
    const Row rows[] = {
        {"Nothing saved", {0, 0, 0, 0}, true, {}},
        {"No width", {100, 100, 90, 400}, true, {}},
        {"No height", {100, 100, 500, 100}, true, {}},
        {"Inside the screen", {inside.left(), inside.top(), inside.right() + 1, inside.bottom() + 1}, false, inside},
        {"Left of the screen", {screen.left() - 300, inside.top(), screen.left() + 200, inside.bottom() + 1}, false,
         QRect(screen.left(), inside.top(), 500, 400)},
        // Saved on a 4K monitor, opened on a smaller one: the whole window is on this screen.
        {"Larger than the screen", {0, 0, 3840, 2160}, false, screen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts un-maximised, so a maximised row does not carry over.
        frame->setWindowState(Qt::WindowNoState);
        frame->PlaceWindow(row.rc);
        EXPECT_EQ(frame->windowState().testFlag(Qt::WindowMaximized), row.maximised);
        if (!row.maximised) {
            CMainFrame::WindowRect back = frame->CurrentWindowRect();
            EXPECT_EQ(QRect(QPoint(back.left, back.top), QPoint(back.right - 1, back.bottom - 1)), row.placed);
        }
    }
    // Where nothing maximises it, a first start still covers a good share of the screen.
    frame->PlaceWindow({0, 0, 0, 0});
    // normalGeometry is the size the window returns to when un-maximised.
    EXPECT_GE(frame->normalGeometry().width(), screen.width() / 2);
    EXPECT_GE(frame->normalGeometry().height(), screen.height() / 2);
}

TEST(FolderBrowser, ChosenFolderOrCancelKeepsThePath)
{
    EnsureQtApp();
    TempFolder dir;
    // The temp path loses its last character to match the path the picker hands back.
    QString chosen = QString::fromStdString(dir.Path()).chopped(1);
    CFolderBrowser browser(nullptr);
    browser.m_strPath = "/typed/by/user";

    QString title;
    // This one-off handler reads the picker's options and title before cancelling it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        dialog->reject();
    });
    // Cancel returns kIdCancel and leaves the typed path untouched.
    EXPECT_EQ(browser.DoModal(), mb::kIdCancel);
    EXPECT_EQ(browser.m_strPath, "/typed/by/user");
    EXPECT_EQ(title, "Select folder for User database.");

    AnswerFolderPicker(chosen);
    EXPECT_EQ(browser.DoModal(), mb::kIdOk);
    EXPECT_EQ(browser.m_strPath, chosen.toStdString());
}

TEST(NewDatabase, BrowseReplacesTheFolderOnlyWhenOneIsChosen)
{
    TempFolder dir;
    QString chosen = QString::fromStdString(dir.Path()).chopped(1);
    CNewDatabase dialog(nullptr);
    dialog.SetFolder("/home/u/Data");
    dialog.show();
    auto* browse = dialog.findChild<QPushButton*>("browse");

    AnswerFolderPicker({});
    // The click runs the picker modally, so the queued answer fires inside it.
    browse->click();
    EXPECT_EQ(dialog.GetFolder(), "/home/u/Data");

    AnswerFolderPicker(chosen);
    browse->click();
    EXPECT_EQ(dialog.GetFolder(), chosen.toStdString());
}

}  // namespace
