// The upload command reached from the assembled application: the Job menu's item with its
// shortcut and the toolbar button open the upload dialog with the current job selected, and
// both are disabled while the wastebasket is current.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "QtApp.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/QtUserInterface.h"
#include "database/ProgramGlobals.h"
#include "seams/CommandIds.h"
#include "seams/ITreePane.h"
#include "support/TestSupport.h"
#include "tester/ui/UploadDialog.h"

namespace fs = std::filesystem;

namespace {

// Acts on the next modal dialog once it shows (the caller then blocks in its exec).
void OnNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

class UploadMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        m_savedCwd = fs::current_path();
        for (const char* sub : {"start", "run", "log"}) fs::create_directories(m_tmp.Path(sub));
        fs::current_path(m_tmp.Path("start"));
        theGlobals.m_pUserInterface = &m_ui;
    }
    void TearDown() override
    {
        m_app.reset();
        fs::current_path(m_savedCwd);
        theGlobals.m_pUserInterface = nullptr;
        theGlobals.m_ErrorList.DeleteAll();
    }
    // A started application with a new database open (File New accepted).
    CTessaraApp& OpenedApp()
    {
        CTessaraApp::Places places;
        places.settingsFile = m_tmp.Path("config/korv.ini");
        places.lockFolder = m_tmp.Path("run/");
        places.dataFolder = BinaryDir() + "/share/korv/";
        places.logFolder = m_tmp.Path("log/");
        m_app = std::make_unique<CTessaraApp>(m_windows, places);
        m_windows.SetApp(m_app.get());
        EXPECT_EQ(m_app->InitInstance({}), CTessaraApp::StartResult::Run);
        OnNextModal([](QWidget* modal) {
            OnNextModal([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
            static_cast<QDialog*>(modal)->accept();
        });
        m_app->OpenStartDatabase();
        return *m_app;
    }
    QAction* ToolbarAction(CommandId command)
    {
        for (QAction* action : m_windows.Frame()->ToolBar()->actions())
            if (action->data().toUInt() == command) return action;
        return nullptr;
    }

    TempFolder m_tmp;
    fs::path m_savedCwd;
    CQtUserInterface m_ui;
    CAppWindows m_windows{m_ui};
    std::unique_ptr<CTessaraApp> m_app;
};

TEST_F(UploadMenuTest, MenuShortcutAndToolbarOpenTheUploadDialog)
{
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    m_windows.Frame()->UpdateCommandStates();
    QAction* menu = m_windows.Frame()->MenuAction(cmd::kUpload);
    QAction* button = ToolbarAction(cmd::kUpload);
    ASSERT_TRUE(menu && button);
    EXPECT_EQ(menu->shortcut().toString(), "Ctrl+U");

    for (QAction* action : {menu, button}) {
        ASSERT_TRUE(action->isEnabled());
        std::string preselected;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CUploadDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            const auto selected = dialog->JobTree()->selectedItems();
            if (!selected.isEmpty()) preselected = selected.front()->text(0).toStdString();
            dialog->reject();
        });
        action->trigger();
        EXPECT_EQ(preselected, "KORV") << "the current job is selected";
    }

    // With the wastebasket current there is nothing to upload into.
    ITreePane* tree = app.GetDocument()->m_pTreePane;
    TreeNode bin = nullptr;
    ASSERT_TRUE(tree->FindNodeByKey(bin, "0000002"));
    tree->SetCurrentNode(bin);
    m_windows.Frame()->UpdateCommandStates();
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(button->isEnabled());
}

}  // namespace
