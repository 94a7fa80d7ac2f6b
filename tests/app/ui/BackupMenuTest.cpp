// Backup and restore reached from the menus of the assembled application: the File menu's
// Backup writes the archive and brings the tables back, Restore puts the backed-up rows back
// and reopens the database, and both are offered only while a database is open. The options
// dialog opens from the Options menu, also without a database.
#include <QAction>
#include <QApplication>

#include <filesystem>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "backup/ui/BackupOptionsDialog.h"
#include "database/ProgramGlobals.h"
#include "seams/CommandIds.h"
#include "support/QtApp.h"

namespace fs = std::filesystem;

namespace {

class BackupMenuTest : public AppUiTest {
protected:
    std::string RootName()
    {
        CMasterRecord root{};
        EXPECT_TRUE(m_app->GetDocument()->Tables().Get<UMaster>().ReadNode(root, "0000001"));
        std::string name = root[rec::MasName];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    void RenameRoot(const std::string& name)
    {
        CMasterRecord root{};
        root[rec::MasParent] = "0000000";
        root[rec::MasName] = name;
        root[rec::MasType] = "R";
        ASSERT_EQ(m_app->GetDocument()->Jobs().SaveJob(root, "0000001"), "0000001");
    }
    bool StatusIs(const char* text) { return m_windows.Frame()->GetStatusText() == text; }
};

TEST_F(BackupMenuTest, BackupThenRestoreFromTheFileMenu)
{
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    CMainFrame* frame = m_windows.Frame();
    frame->UpdateCommandStates();
    QAction* backup = frame->MenuAction(cmd::kBackup);
    QAction* restore = frame->MenuAction(cmd::kRestore);
    ASSERT_TRUE(backup && restore);
    ASSERT_TRUE(backup->isEnabled());
    ASSERT_TRUE(restore->isEnabled());

    backup->trigger();
    ASSERT_TRUE(WaitFor([&] { return StatusIs("Backup finished."); }));
    EXPECT_TRUE(fs::is_regular_file(theGlobals.m_DatabaseFolder + "Backup.zip"));
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_TRUE(app.GetDocument()->TablesOpen());

    RenameRoot("Changed");
    ASSERT_EQ(RootName(), "Changed");
    frame->MenuAction(cmd::kRestore)->trigger();
    ASSERT_TRUE(WaitFor([&] { return StatusIs("Restore finished."); }));
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_EQ(RootName(), "KORV");

    // The menu without a database has no File Backup or Restore; the commands are off too.
    app.CloseAllDocuments();
    EXPECT_FALSE(m_windows.StateOf(cmd::kBackup).enabled);
    EXPECT_FALSE(m_windows.StateOf(cmd::kRestore).enabled);
}

TEST_F(BackupMenuTest, OptionsMenuOpensTheOptionsDialogWithoutADatabase)
{
    MakeApp();
    ASSERT_EQ(m_app->InitInstance({}), CTessaraApp::StartResult::Run);
    CMainFrame* frame = m_windows.Frame();
    frame->UpdateCommandStates();
    QAction* options = frame->MenuAction(cmd::kBackupOptions);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());
    QString title;
    OnNextDialog<CBackupOptionsDialog>([&](CBackupOptionsDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    options->trigger();
    EXPECT_EQ(title, "Backup Options");
}

}  // namespace
