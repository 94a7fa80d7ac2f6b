// The backup options dialog and the backup commands, offscreen: which controls the Reminder
// Time choice enables, what OK and Cancel leave in the backup manager, Browse, and when the
// three commands can be chosen.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "backup/Backup.h"
#include "backup/ui/BackupOptionsDialog.h"
#include "backup/ui/BackupRunner.h"
#include "core/CommandTable.h"
#include "database/ProgramGlobals.h"
#include "platform/IniProfile.h"
#include "seams/CommandIds.h"
#include "seams/IPickers.h"
#include "support/DocumentFolder.h"
#include "support/FakeMainFrame.h"

namespace {

// Never offers a job. PickFolder counts each call and returns `folder`, where nullopt stands for a
// cancelled picker.
class ScriptedPickers : public IPickers {
public:
    std::optional<JobChoice> PickJob(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> PickFolder(const std::string&, const std::string&) override
    {
        ++folderPicks;
        return folder;
    }
    std::optional<std::string> folder;
    int folderPicks = 0;
};

class BackupOptionsDialogTest : public testing::Test {
protected:
    // Options loaded as folder /srv/old, type 1, frequency 1, reminder time 0 and reminder type 1.
    // The dialog starts from these values.
    CIniProfile profile = CIniProfile::Parse(
        "[Backup Options]\nBackup Folder=/srv/old\nType=1\nFrequency=1\nReminder Time=0\nReminder Type=1\n");
    FakeProfileWriter stamps;
    CBackup backup{theGlobals, profile, stamps};
    ScriptedPickers pickers;
    // Declared after the backup and the pickers so both exist when the dialog reads the options on
    // construction.
    CBackupOptionsDialog dialog{backup, nullptr, &pickers};

    QRadioButton* Radio(std::uint32_t id) { return qobject_cast<QRadioButton*>(dialog.Control(id)); }
    QLineEdit* Folder() { return qobject_cast<QLineEdit*>(dialog.Control(CBackupOptionsDialog::kFolderEdit)); }
    bool ReminderTypeEnabled()
    {
        return dialog.Control(1037)->isEnabled() && dialog.Control(1039)->isEnabled();
    }
    // Not the negation of ReminderTypeEnabled: it needs both controls off, so one enabled and one
    // disabled fails both checks.
    bool ReminderTypeDisabled()
    {
        return !dialog.Control(1037)->isEnabled() && !dialog.Control(1039)->isEnabled();
    }
};

TEST_F(BackupOptionsDialogTest, ReminderTypeFollowsTheReminderTimeChoice)
{
    EXPECT_EQ(Folder()->text(), "/srv/old");
    EXPECT_TRUE(Radio(1028)->isChecked());
    ASSERT_TRUE(Radio(1032)->isChecked());
    EXPECT_TRUE(ReminderTypeDisabled()) << "Reminder Time on its first button";
    EXPECT_TRUE(Radio(1039)->isChecked());

    Radio(1033)->click();
    EXPECT_TRUE(ReminderTypeEnabled());
    Radio(1032)->click();
    EXPECT_TRUE(ReminderTypeDisabled());
}

// The radios are clicked rather than set so the dialog's own handlers run. The Type group is never
// clicked, so its stored 1 must survive OK.
TEST_F(BackupOptionsDialogTest, OkCopiesTheChoicesBackAndTypeKeepsItsValue)
{
    Folder()->setText("/srv/new");
    Radio(1030)->click();
    Radio(1033)->click();
    Radio(1037)->click();
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(backup.m_strBackupFolder, "/srv/new");
    EXPECT_EQ(backup.m_nFrequency, 3);
    EXPECT_EQ(backup.m_nReminderTime, 1);
    EXPECT_EQ(backup.m_nReminderType, 0);
    EXPECT_EQ(backup.m_nType, 1);
}

TEST_F(BackupOptionsDialogTest, CancelLeavesTheManagerAsItWas)
{
    Folder()->setText("/srv/new");
    Radio(1030)->click();
    // Rejected after edits, so only the values from the profile may remain in the manager.
    dialog.reject();
    EXPECT_EQ(backup.m_strBackupFolder, "/srv/old");
    EXPECT_EQ(backup.m_nFrequency, 1);
}

TEST_F(BackupOptionsDialogTest, BrowseTakesThePickedFolderAndKeepsTheTextWhenCancelled)
{
    auto* browse = qobject_cast<QPushButton*>(dialog.Control(CBackupOptionsDialog::kBrowse));
    ASSERT_NE(browse, nullptr);
    pickers.folder = "/media/usb/backups";
    browse->click();
    EXPECT_EQ(Folder()->text(), "/media/usb/backups");
    // The second pick is cancelled. The folder text keeps what the first pick put there, while
    // both picks are counted.
    pickers.folder.reset();
    browse->click();
    EXPECT_EQ(Folder()->text(), "/media/usb/backups");
    EXPECT_EQ(pickers.folderPicks, 2);
}

// The commands over a document folder, with the archive's work replaced by a recorder.
class BackupCommandsTest : public DocumentTest {
protected:
    // Each recorder notes whether the tables or the database were open when it ran. This lets the
    // step list show the order of closing and archive work.
    BackupCommandsTest()
    {
        backup.SetArchiveCalls(
            [this](const ZipJob&) {
                steps.push_back(doc.TablesOpen() ? "zip with the tables open" : "zip");
                return ZipStatus::Ok();
            },
            [this](const ZipJob&) {
                steps.push_back(open ? "unzip with the database open" : "unzip");
                return ZipStatus::Ok();
            });
        runner.AddCommands(table);
    }

    FakeMainFrame frame;
    ScopedGlobals withFrame{{.mainFrame = &frame}};
    CIniProfile options;
    CBackup backup{theGlobals, options, profile};
    bool open = true;
    std::vector<std::string> steps;
    ScriptedPickers pickers;
    CCommandTable table;  // before the runner, whose registrations leave it when it goes
    // The document service returns null once closeAllDocuments has run. That is how the commands
    // see that no database is open after a restore.
    CBackupRunner runner{BackupServices{.backup = [this] { return &backup; },
                                        .document = [this] { return open ? &doc : nullptr; },
                                        .closeAllDocuments =
                                            [this] {
                                                steps.push_back("close");
                                                doc.OnCloseDocument();
                                                open = false;
                                            },
                                        .texts = [] { return nullptr; },
                                        .pickers = &pickers,
                                        .makeProgress = nullptr},
                         nullptr};
};

TEST_F(BackupCommandsTest, BackupAndRestoreNeedAnOpenDatabaseAndRestoreClosesItFirst)
{
    EXPECT_TRUE(table.StateOf(cmd::kBackup).enabled);
    EXPECT_TRUE(table.StateOf(cmd::kRestore).enabled);
    EXPECT_TRUE(table.StateOf(cmd::kBackupOptions).enabled);

    ASSERT_TRUE(table.Run(cmd::kBackup));
    ASSERT_TRUE(doc.OpenTables());  // as the notice would
    ASSERT_TRUE(table.Run(cmd::kRestore));
    // The backup zipped with the tables closed. The restore closed all documents before unzipping.
    EXPECT_EQ(steps, (std::vector<std::string>{"zip", "close", "unzip"}));
    EXPECT_EQ(frame.backupNotices.size(), 1u);
    EXPECT_EQ(frame.restoreNotices.size(), 1u);

    // With no document open, backup and restore are disabled and Run refuses them. The options
    // command stays available.
    EXPECT_FALSE(table.StateOf(cmd::kBackup).enabled);
    EXPECT_FALSE(table.StateOf(cmd::kRestore).enabled);
    EXPECT_TRUE(table.StateOf(cmd::kBackupOptions).enabled);
    EXPECT_FALSE(table.Run(cmd::kRestore));
}

}  // namespace
