// The help in the assembled program, offscreen: Help Topics and Using Help from the menu, F1
// in a dialog, and context help by Shift+F1 and a click, each in the one help window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/ui/HelpController.h"
#include "app/ui/HelpWindow.h"
#include "browse/ui/AddJobDialog.h"
#include "browse/ui/CustomerDialog.h"
#include "browse/ui/GridPane.h"
#include "support/JobTreeView.h"
#include "support/QtApp.h"

namespace {

class HelpTest : public AppUiTest {
protected:
    void Choose(CommandId command)
    {
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_NE(action, nullptr) << command;
        m_windows.Frame()->UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    // The page the help window shows, "" when none is open.
    std::string Shown()
    {
        CHelpWindow* window = m_windows.Help()->Window();
        if (!window || !window->isVisible()) return {};
        return window->Browser()->source().fileName().toStdString();
    }
};

TEST_F(HelpTest, HelpTopicsAndUsingHelpOpenTheirPagesInOneWindow)
{
    OpenedApp();
    Choose(cmd::ID_HELP_FINDER);
    EXPECT_EQ(Shown(), "index.html");
    CHelpWindow* window = m_windows.Help()->Window();
    EXPECT_FALSE(window->Browser()->toPlainText().isEmpty());
    Choose(cmd::ID_HELP_USING);
    EXPECT_EQ(Shown(), "using-help.html");
    EXPECT_EQ(m_windows.Help()->Window(), window) << "one help window";
    // A link of the page leads on; Contents comes back.
    window->Browser()->setSource(QUrl("help-menu.html"));
    EXPECT_EQ(Shown(), "help-menu.html");
    window->findChild<QPushButton*>("contents")->click();
    EXPECT_EQ(Shown(), "index.html");
}

// F1 in a dialog opens the dialog's page, in a help window that the dialog does not block.
TEST_F(HelpTest, F1InTheCustomerDialogOpensItsPage)
{
    OpenedApp();
    std::string shown;
    bool usable = false;
    OnNextDialog<CAddJobDialog>([&](CAddJobDialog* job) {
        OnNextDialog<CCustomerDialog>([&](CCustomerDialog* customer) {
            QTest::keyClick(customer->NameBox()->lineEdit(), Qt::Key_F1);
            shown = Shown();
            CHelpWindow* window = m_windows.Help()->Window();
            usable = window && window->parentWidget() == customer;
            customer->reject();
        });
        job->findChild<QPushButton*>("customer")->click();
        job->reject();
    });
    Choose(cmd::kAddJob);
    EXPECT_EQ(shown, "customer-dialog.html");
    EXPECT_TRUE(usable) << "the help window belongs to the dialog, which would otherwise block it";
}

// F1 in the main window opens the page of the part in use. Shift+F1 turns the pointer into a
// question mark; the next click on the grid opens the job window's page, and does nothing else.
TEST_F(HelpTest, F1AndContextHelpOpenThePageOfTheWindowInUse)
{
    OpenedApp();
    m_windows.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_windows.Frame(), kWindowWaitMs));
    JobTreeView(m_windows.Frame())->setFocus();
    QTest::keyClick(JobTreeView(m_windows.Frame()), Qt::Key_F1);
    EXPECT_EQ(Shown(), "job-window.html");
    m_windows.Help()->Window()->close();
    QApplication::processEvents();

    m_windows.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_windows.Frame(), kWindowWaitMs));
    QTest::keyClick(m_windows.Frame(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(m_windows.Help()->InHelpMode());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    CGridPane* grid = m_windows.Frame()->findChild<CGridPane*>();
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    EXPECT_FALSE(m_windows.Help()->InHelpMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Shown(), "job-window.html");

    // Esc leaves the mode without help.
    m_windows.Help()->Window()->close();
    QApplication::processEvents();
    Choose(cmd::ID_CONTEXT_HELP);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(m_windows.Help()->InHelpMode());
    EXPECT_EQ(Shown(), "");
}

}  // namespace
