// The assembled application on Qt's offscreen platform: start-up through the real windows and
// dialogs, the main frame's menus and toolbar from the built English language file, its
// commands and drops, and the job picker.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/JobPickerDialog.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/QtUserInterface.h"
#include "core/LanguageFile.h"
#include "core/ui/JobTreeCtrl.h"
#include "database/ProgramGlobals.h"
#include "platform/IniProfile.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

void ClickMessageButton(QWidget* modal, QMessageBox::StandardButton button)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box) << modal->metaObject()->className();
    box->button(button)->click();
}

class AppWindowsTest : public AppUiTest {
protected:

    // A started app with no database open (its File New cancelled).
    CTessaraApp& StartedApp()
    {
        CTessaraApp& app = MakeApp();
        EXPECT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
        OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        app.OpenStartDatabase();
        return app;
    }

    std::string Setting(const char* section, const char* name)
    {
        return CIniProfile::ReadFile(m_tmp.Path("config/korv.ini")).value().GetString(section, name, "");
    }

};

TEST_F(AppWindowsTest, FirstStartRunsFileNewAndTheNewFolderHoldsRootAndWastebasket)
{
    CTessaraApp& app = MakeApp();
    ASSERT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
    EXPECT_TRUE(m_windows.Frame()->isVisible());

    std::string preset;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CNewDatabase*>(modal);
        ASSERT_TRUE(dialog);
        preset = dialog->GetFolder();
        OnNextModal([](QWidget* box) { ClickMessageButton(box, QMessageBox::Yes); });  // create the folder
        dialog->accept();
    });
    app.OpenStartDatabase();

    const std::string data = m_tmp.Path("start/Data");
    EXPECT_EQ(preset, data);
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_NE(m_windows.Frame()->findChild<QWidget*>("jobWindow"), nullptr);
    std::string dump;
    ASSERT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + data + " Master", &dump), 0);
    EXPECT_NE(dump.find("\t0000001\t0000000\t\tKORV\tR\t"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\t0000002\t0000001\t\tWastebasket\tT\t"), std::string::npos) << dump;
    // The open database shows the job window's menu, and the folder heads the recent list.
    EXPECT_NE(m_windows.Frame()->MenuAction(cmd::kUpload), nullptr);
    QAction* recent = m_windows.Frame()->MenuAction(cmd::ID_FILE_MRU_FILE1);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->text(), QString::fromStdString("&1 " + data));
    EXPECT_TRUE(recent->isEnabled());
}

TEST_F(AppWindowsTest, MenusToolbarAndShortcutsComeFromTheLanguageLibrary)
{
    CTessaraApp& app = StartedApp();
    CMainFrame* frame = m_windows.Frame();
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions()) titles << top->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Tester", "&Options", "&Help"}));

    // Each button: a real picture at 16 and 24 pixels, also for a scale factor of 2 (not a
    // one-size picture of a letter), and its tooltip and status-bar text from the language file.
    const CLanguageFile* file = app.Language().File();
    ASSERT_NE(file, nullptr);
    int buttons = 0;
    for (QAction* action : frame->ToolBar()->actions()) {
        if (action->isSeparator()) continue;
        ++buttons;
        SCOPED_TRACE(action->objectName().toStdString());
        const QIcon icon = action->icon();
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 24, 32, 48}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
        for (int size : {16, 24}) {
            EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
            EXPECT_EQ(icon.pixmap(QSize(size, size), 2.0).size(), QSize(2 * size, 2 * size));
        }
        const QString prompt = QString::fromStdString(file->String(action->data().toUInt()));
        ASSERT_TRUE(prompt.contains('\n'));
        EXPECT_EQ(action->toolTip(), prompt.section('\n', 1));
        EXPECT_EQ(action->statusTip(), prompt.section('\n', 0, 0));
    }
    EXPECT_EQ(buttons, 11);

    struct Row {
        CommandId command;
        const char* shortcut;
        bool enabled;
    };
    for (Row row : {Row{cmd::ID_FILE_NEW, "Ctrl+N", true}, Row{cmd::ID_FILE_OPEN, "Ctrl+O", true},
                    Row{cmd::ID_FILE_MRU_FILE1, "", false},   // the empty list's placeholder
                    Row{cmd::kFindTester, "", true}}) {       // a tester command needs no database
        SCOPED_TRACE(row.command);
        QAction* action = frame->MenuAction(row.command);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut().toString(), row.shortcut);
        EXPECT_EQ(action->isEnabled(), row.enabled);
    }
    // English exists, the other languages are built too; English carries the mark.
    QAction* english = frame->MenuAction(cmd::kLanguageEnglish);
    QAction* german = frame->MenuAction(cmd::kLanguageGerman);
    ASSERT_TRUE(english && german);
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(german->isChecked());
}

// Every key of the job window's accelerator table is shown beside its item in the menu bar,
// the job popup the tree swaps in included, and the key is held by that very item.
TEST_F(AppWindowsTest, JobWindowMenusShowTheShortcutOfEveryKeyedItem)
{
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    QMenuBar* bar = m_windows.Frame()->menuBar();
    std::map<CommandId, QString> shown;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->menu()) walk(action->menu());
            else if (!action->isSeparator()) shown[action->data().toUInt()] = action->shortcut().toString();
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu()) walk(top->menu());
    ASSERT_NE(bar->findChild<QMenu*>("jobPopup"), nullptr) << "the tree put its job popup in place";
    for (const Accelerator& accel : app.Language().File()->GetAccelerators(res::kAccelDocument)) {
        SCOPED_TRACE(accel.key);
        ASSERT_TRUE(shown.count(accel.command)) << accel.command;
        EXPECT_EQ(shown[accel.command], QKeySequence(QString::fromStdString(accel.key)).toString());
    }
    EXPECT_EQ(shown[cmd::kUpload], "Ctrl+U");
    EXPECT_EQ(shown[cmd::kDelete], "Del");
}

TEST_F(AppWindowsTest, SaveSettingsToggleFlipsTheMarkAndWritesAtOnce)
{
    StartedApp();
    QAction* toggle = m_windows.Frame()->MenuAction(cmd::kSaveSettings);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked()) << "a first start saves its settings at exit";
    toggle->trigger();
    EXPECT_FALSE(m_windows.Frame()->MenuAction(cmd::kSaveSettings)->isChecked());
    EXPECT_EQ(Setting("Settings", "Save"), "Off");
    m_windows.Frame()->MenuAction(cmd::kSaveSettings)->trigger();
    EXPECT_TRUE(m_windows.Frame()->MenuAction(cmd::kSaveSettings)->isChecked());
    EXPECT_EQ(Setting("Settings", "Save"), "On");
}

// The settings file as an independent reader (Python's configparser) finds it: one
// "section|name|value" line per value, the recent list left out.
std::string ConfigValues(const std::string& ini, const std::string& scriptFolder)
{
    const std::string script = scriptFolder + "/values.py";
    WriteFileText(script,
                  "import configparser, sys\n"
                  "cp = configparser.ConfigParser(interpolation=None, strict=False)\n"
                  "cp.optionxform = str\n"
                  "cp.read(sys.argv[1], encoding='utf-8')\n"
                  "for s in cp.sections():\n"
                  "    if s != 'Recent File List':\n"
                  "        for k, v in cp.items(s):\n"
                  "            print(s + '|' + k + '|' + v)\n");
    std::string out;
    EXPECT_EQ(RunCommand("python3 " + script + " " + ini, &out), 0) << out;
    return out;
}

// Unticked, the exit writes only the recent list: every other value is as it was when the
// toggle was cleared, whatever changed meanwhile. Ticked, the changes are written.
TEST_F(AppWindowsTest, SaveSettingsOnExitDecidesWhetherTheExitWritesTheSettings)
{
    const std::string ini = m_tmp.Path("config/korv.ini");
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        WriteFileText(ini, "[Options]\nFont=Courier\nHeight=10\nLanguage=0\n[Settings]\nWindow=0,0,700,500\n");
        CTessaraApp& app = StartedApp();
        if (!ticked) m_windows.Frame()->MenuAction(cmd::kSaveSettings)->trigger();
        const std::string before = ConfigValues(ini, m_tmp.Path(""));
        app.Settings().m_nFontSize = 12;
        app.OnLanguage(2);
        m_windows.Frame()->resize(900, 700);
        m_windows.Frame()->close();
        m_app.reset();
        const std::string after = ConfigValues(ini, m_tmp.Path(""));
        if (!ticked) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after.find("Options|Height|12\n"), std::string::npos) << after;
            EXPECT_NE(after.find("Options|Language|2\n"), std::string::npos) << after;
            EXPECT_NE(after.find("Settings|Window|0,0,900,700\n"), std::string::npos) << after;
        }
        EXPECT_EQ(Setting("Settings", "Save"), ticked ? "" : "Off");
    }
}

// A switch to a language whose file is gone, with English gone too: the file in use stays, so
// the windows that draw from it (the menus rebuilt for a new recent list, the upload dialog)
// still find it after the two notices.
TEST_F(AppWindowsTest, FailedSwitchWithoutEnglishKeepsTheFileTheWindowsUse)
{
    const std::string data = m_tmp.Path("data/");
    fs::copy(BinaryDir() + "/share/korv", data, fs::copy_options::recursive);
    CTessaraApp& app = OpenedApp(data);
    ASSERT_NE(app.GetDocument(), nullptr);
    fs::remove(data + "drvnenu.lng");
    fs::remove(data + "drvndeu.lng");

    std::vector<std::string> notices;
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box) << modal->metaObject()->className();
        notices.push_back(box->text().toStdString());
        if (notices.size() < 2) {
            // The second notice opens once this one has closed.
            QTimer::singleShot(0, [&] { OnNextModal(answer); });
        }
        box->button(QMessageBox::Ok)->click();
    };
    OnNextModal(answer);
    app.OnLanguage(2);
    EXPECT_EQ(notices, (std::vector<std::string>{"Unable to access Language Resource File (drvndeu.lng).",
                                                 "Attempt to switch to Language Resource File (drvnenu.lng)."}));
    EXPECT_EQ(app.Settings().m_nLanguage, 0) << "the English file stays in use";

    m_windows.SetRecentFiles({m_tmp.Path("elsewhere"), app.RecentFiles().front()});
    QAction* recent = m_windows.Frame()->MenuAction(cmd::ID_FILE_MRU_FILE1);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->text(), QString::fromStdString("&1 " + m_tmp.Path("elsewhere")));
    ASSERT_NE(m_windows.Frame()->MenuAction(cmd::kUpload), nullptr);
    EXPECT_TRUE(m_windows.Frame()->MenuAction(cmd::kLanguageEnglish)->isChecked());

    QString uploadTitle;
    OnNextModal([&](QWidget* modal) {
        uploadTitle = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    m_windows.Frame()->MenuAction(cmd::kUpload)->trigger();
    EXPECT_EQ(uploadTitle.toStdString(), "Upload from Tester");
}

TEST_F(AppWindowsTest, DroppedFolderIsOpenedAsADatabase)
{
    CTessaraApp& app = StartedApp();
    // A database made through the core, as File New makes it.
    const std::string db = m_tmp.Path("dropped/");
    fs::create_directories(db);
    theGlobals.m_DatabaseFolder = db;
    ASSERT_EQ(app.CreateDatabase(), 0u);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(db))});
    // Qt hands a drop only to a widget that accepted the drag entering it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_windows.Frame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_windows.Frame(), &drop);
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_EQ(theGlobals.m_DatabaseFolder, db);
    EXPECT_EQ(app.RecentFiles().front(), db.substr(0, db.size() - 1));
}

TEST_F(AppWindowsTest, JobPickerPreselectsByKeyAndHandsBackTheKey)
{
    CTessaraApp& app = StartedApp();
    const std::string db = m_tmp.Path("picker/");
    fs::create_directories(db);
    theGlobals.m_DatabaseFolder = db;
    ASSERT_EQ(app.CreateDatabase(), 0u);
    ASSERT_NE(app.OpenDocumentFile(db), nullptr);
    CTessaraDoc& doc = *app.GetDocument();
    std::vector<std::string> keys;
    for (const char* parent : {"0000001", "0000001"}) {  // two jobs of one name
        CMasterRecord job{};
        job[rec::MasName] = "Site";
        job[rec::MasType] = "C";
        job[rec::MasParent] = parent;
        keys.push_back(doc.Jobs().SaveJob(job, ""));
        ASSERT_FALSE(keys.back().empty());
    }

    CJobPickerDialog picker(doc, "Upload to", keys[0], m_windows.Frame());
    std::optional<JobChoice> selected = picker.Tree()->SelectedJob();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->key, keys[0]);
    EXPECT_EQ(selected->name, "Site");

    // Nothing selected: OK is off; a double click on a job is OK.
    picker.Tree()->clearSelection();
    QList<QPushButton*> buttons = picker.findChildren<QPushButton*>();
    bool anyOkEnabled = false;
    for (QPushButton* b : buttons)
        if (b->text().contains("OK", Qt::CaseInsensitive) && b->isEnabled()) anyOkEnabled = true;
    EXPECT_FALSE(anyOkEnabled);
    QTreeWidgetItem* second = picker.Tree()->topLevelItem(0)->child(1);
    ASSERT_NE(second, nullptr);
    picker.Tree()->setCurrentItem(second);
    emit picker.Tree()->itemDoubleClicked(second, 0);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    ASSERT_TRUE(picker.Chosen());
    EXPECT_EQ(picker.Chosen()->key, keys[1]);
}

}  // namespace
