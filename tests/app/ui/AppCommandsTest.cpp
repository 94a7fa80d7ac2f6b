// The application's and the document's commands in the assembled program, chosen from the main
// window's menus offscreen: File Save and File Close, the length unit, the display font, the
// About box, compression, and the settings they leave for the next start.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/NewDatabase.h"
#include "browse/ui/GridDisplayDialog.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/Tree.h"
#include "core/ui/ProgressDialog.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "platform/TextFormat.h"
#include "seams/StringIds.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Records each text the status pane showed, when it was painted.
class StatusWatcher : public QObject {
public:
    explicit StatusWatcher(QLabel* pane) : m_pane(pane) { pane->installEventFilter(this); }
    ~StatusWatcher() override { m_pane->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && (painted.isEmpty() || painted.back() != m_pane->text()))
            painted << m_pane->text();
        return false;
    }

private:
    QLabel* m_pane;
};

class AppCommandsTest : public AppUiTest {
protected:
    // A started program with a new database in `folder` (under the start folder), made through
    // File New.
    CTessaraDoc& StartWithDatabase(const std::string& folder = "Data")
    {
        CTessaraApp& app = MakeApp();
        EXPECT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
        const QString path = QString::fromStdString(m_tmp.Path("start/" + folder));
        OnNextDialog<CNewDatabase>([path](CNewDatabase* dialog) {
            OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            dialog->SetFolder(path.toStdString());
            dialog->accept();
        });
        app.OpenStartDatabase();
        CTessaraDoc* doc = app.GetDocument();
        EXPECT_NE(doc, nullptr);
        return *doc;
    }

    // Chooses a command the way its menu item does.
    void Choose(CommandId command)
    {
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_NE(action, nullptr) << command;
        m_windows.Frame()->UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }

    bool Checked(CommandId command)
    {
        m_windows.Frame()->UpdateCommandStates();
        QAction* action = m_windows.Frame()->MenuAction(command);
        return action && action->isChecked();
    }

    CGridPane* Grid() { return m_windows.Frame()->findChild<CGridPane*>(); }
    CTree* Tree() { return m_windows.Frame()->findChild<CTree*>(); }
    QString GridText(int row, int column) { return Grid()->model()->index(row, column).data().toString(); }

    // A test of the root job with a length of 30.48 m, shown in the grid.
    void StoreTestWithLength(CTessaraDoc& doc)
    {
        CTestRecord test{};
        test[rec::TestParent] = "0000001";
        test[rec::TestFrom] = "A1";
        test[rec::TestTo] = "P1";
        test[rec::TestResult] = "P";
        const std::string key = doc.Tests().SaveTest(test, "");
        ASSERT_FALSE(key.empty());
        CSubTestRecord length{};
        length[rec::SubParent] = key;
        length[rec::SubName] = theGlobals.String(ids::kLengthSubTest);
        const std::string sub = doc.Tests().SaveSubTest(length, "");
        CResultRecord value{};
        value[rec::ResParent] = sub;
        value[rec::ResColData1] = "30.48";
        ASSERT_TRUE(doc.Tests().AddResults(value));
        doc.Views().RefreshGrid();
    }
};

// File Save twice: the tables stay open and the views as they were; string 71 with the folder
// shows while the command runs, "%" in the folder as it is, and the old text comes back.
TEST_F(AppCommandsTest, FileSaveShowsTheFolderDuringTheCommandAndKeepsTheViews)
{
    CTessaraDoc& doc = StartWithDatabase("50% %d %s %1");
    StoreTestWithLength(doc);
    auto* pane = m_windows.Frame()->findChild<QLabel*>("messagePane");
    ASSERT_NE(pane, nullptr);
    m_windows.Frame()->SetStatusText("Ready");
    const std::string folder = m_tmp.Path("start/50% %d %s %1") + "/";
    const QString saving =
        QString::fromStdString(FormatInserts(theGlobals.String(ids::kSavingDatabase), {folder}));
    ASSERT_NE(saving.indexOf("50% %d %s %1"), -1) << saving.toStdString();
    const QString rowBefore = GridText(0, grid_col::kFrom);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        StatusWatcher watcher(pane);
        Choose(cmd::ID_FILE_SAVE);
        EXPECT_EQ(watcher.painted, (QStringList{saving, "Ready"}));
        EXPECT_TRUE(doc.TablesOpen());
        EXPECT_EQ(m_app->GetDocument(), &doc);
        EXPECT_EQ(Grid()->model()->rowCount(), 1);
        EXPECT_EQ(GridText(0, grid_col::kFrom), rowBefore);
        EXPECT_EQ(Tree()->model()->rowCount(), 1) << "the root";
    }
}

TEST_F(AppCommandsTest, FileCloseLeavesNoDocumentAndTheMainMenu)
{
    StartWithDatabase();
    Choose(cmd::ID_FILE_CLOSE);
    EXPECT_EQ(m_app->GetDocument(), nullptr);
    EXPECT_EQ(m_windows.Frame()->findChild<CMasterFrame*>(), nullptr);
    EXPECT_EQ(m_windows.Frame()->MenuAction(cmd::ID_FILE_CLOSE), nullptr) << "menu 98 has no File Close";
    EXPECT_NE(m_windows.Frame()->MenuAction(cmd::ID_FILE_NEW), nullptr);
    EXPECT_FALSE(m_windows.StateOf(cmd::ID_FILE_SAVE).enabled);
    EXPECT_FALSE(m_windows.StateOf(cmd::kPackAndReindex).enabled);
}

// The unit already set changes nothing; the other one shows the grid's lengths in it at once.
TEST_F(AppCommandsTest, LengthUnitRefreshesTheGridOnlyWhenItChanges)
{
    CTessaraDoc& doc = StartWithDatabase();
    StoreTestWithLength(doc);
    EXPECT_TRUE(Checked(cmd::kUnitsFeet));
    EXPECT_FALSE(Checked(cmd::kUnitsMeters));
    EXPECT_EQ(GridText(0, grid_col::kLength), "100.07 ft");

    Grid()->model()->setData(Grid()->model()->index(0, grid_col::kLength), "stale", Qt::DisplayRole);
    const QString before = GridText(0, grid_col::kLength);
    Choose(cmd::kUnitsFeet);
    EXPECT_EQ(GridText(0, grid_col::kLength), before) << "no refresh";

    Choose(cmd::kUnitsMeters);
    EXPECT_EQ(GridText(0, grid_col::kLength), "30.5 m");
    EXPECT_TRUE(Checked(cmd::kUnitsMeters));
    EXPECT_FALSE(Checked(cmd::kUnitsFeet));
    Choose(cmd::kUnitsFeet);
    EXPECT_EQ(GridText(0, grid_col::kLength), "100.07 ft");
}

// A cancelled font dialog changes nothing; a chosen font reaches the tree and the grid, and
// comes back, with the unit, after a restart.
TEST_F(AppCommandsTest, ChosenFontReachesTheViewsAndComesBackAfterARestart)
{
    StartWithDatabase();
    const QFont treeBefore = Tree()->font();
    OnNextDialog<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
    Choose(cmd::kChooseFont);
    EXPECT_EQ(m_app->Settings().m_strFontFace, "Arial");
    EXPECT_EQ(m_app->Settings().m_nFontSize, 8);
    EXPECT_EQ(Tree()->font(), treeBefore);

    QFont chosen;  // as the dialog took it: a style the family lacks is not offered
    OnNextDialog<QFontDialog>([&chosen](QFontDialog* dialog) {
        QFont font = dialog->currentFont();
        font.setPointSize(14);
        dialog->setCurrentFont(font);
        chosen = dialog->currentFont();
        dialog->accept();
    });
    Choose(cmd::kChooseFont);
    const QString family = chosen.family();
    ASSERT_FALSE(family.isEmpty());
    EXPECT_EQ(m_app->Settings().m_strFontFace, family.toStdString());
    EXPECT_EQ(m_app->Settings().m_nFontSize, 14);
    EXPECT_EQ(m_app->Settings().m_nFontWeight, chosen.weight());
    for (QWidget* view : {static_cast<QWidget*>(Tree()), static_cast<QWidget*>(Grid())}) {
        SCOPED_TRACE(view->metaObject()->className());
        EXPECT_EQ(view->font().family(), family);
        EXPECT_EQ(view->font().pointSize(), 14);
        EXPECT_EQ(view->font().weight(), chosen.weight());
    }
    Choose(cmd::kUnitsMeters);

    m_app.reset();  // the settings are written at exit
    std::string out;
    ASSERT_EQ(RunCommand("python3 -c 'import configparser, sys\n"
                         "c = configparser.ConfigParser(interpolation=None)\n"
                         "c.optionxform = str\n"
                         "c.read(sys.argv[1])\n"
                         "o = c[\"Options\"]\n"
                         "print(o[\"Font\"], o[\"Height\"], o[\"Weight\"], o[\"UseMeters\"], sep=\"|\")' " +
                             m_tmp.Path("config/korv.ini"),
                         &out),
              0);
    EXPECT_EQ(out, family.toStdString() + "|14|" + std::to_string(chosen.weight()) + "|1\n");

    CTessaraApp& again = MakeApp();
    ASSERT_EQ(again.InitInstance({}), CTessaraApp::StartResult::Run);
    again.OpenStartDatabase();  // the last database
    EXPECT_EQ(again.Settings().m_strFontFace, family.toStdString());
    EXPECT_EQ(again.Settings().m_nFontSize, 14);
    EXPECT_TRUE(Checked(cmd::kUnitsMeters));
    ASSERT_NE(Tree(), nullptr);
    EXPECT_EQ(Tree()->font().pointSize(), 14);
}

TEST_F(AppCommandsTest, AboutBoxShowsTheProjectsVersion)
{
    MakeApp();
    ASSERT_EQ(m_app->InitInstance({}), CTessaraApp::StartResult::Run);
    const std::string label = theGlobals.String(ids::kAboutVersion);
    ASSERT_FALSE(label.empty());
    QString version, product, description;
    OnNextDialog<CAboutDlg>([&](CAboutDlg* dialog) {
        version = dialog->findChild<QLabel*>("version")->text();
        product = dialog->findChild<QLabel*>("product")->text();
        description = dialog->findChild<QLabel*>("description")->text();
        dialog->accept();
    });
    Choose(cmd::ID_APP_ABOUT);
    EXPECT_EQ(version.toStdString(), label + " " KORV_PROJECT_VERSION " (" KORV_PROJECT_VERSION ")");
    EXPECT_EQ(product.toStdString(), KORV_PROJECT_NAME);
    EXPECT_EQ(description.toStdString(), theGlobals.String(ids::kAboutDescription));

    // A build without version values: the label, a blank and empty brackets, no product.
    CAboutDlg empty(ProgramVersion{}, nullptr);
    EXPECT_EQ(empty.findChild<QLabel*>("version")->text().toStdString(), label + "  ()");
    EXPECT_EQ(empty.findChild<QLabel*>("product")->text(), "");
}

// Compression from the File menu: its progress window, and a folder left without deleted rows.
TEST_F(AppCommandsTest, PackAndReindexFromTheMenu)
{
    CTessaraDoc& doc = StartWithDatabase();
    StoreTestWithLength(doc);
    CTestRecord gone{};
    gone[rec::TestParent] = "0000001";
    gone[rec::TestFrom] = "A2";
    const std::string key = doc.Tests().SaveTest(gone, "");
    ASSERT_TRUE(doc.Tests().DeleteTest(key));
    QStringList captions;
    struct Filter : QObject {
        QStringList* seen;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && qobject_cast<CProgressDialog*>(o))
                *seen << static_cast<QWidget*>(o)->windowTitle();
            return false;
        }
    } filter;
    filter.seen = &captions;
    qApp->installEventFilter(&filter);
    // The grid's window shown at once, as for a load long enough to be seen.
    Grid()->SetLoadPacing({.showAfter = std::chrono::milliseconds(0)});
    Choose(cmd::kPackAndReindex);
    qApp->removeEventFilter(&filter);
    // Its own window, then the grid's as the views are rebuilt.
    EXPECT_EQ(captions, (QStringList{QString::fromStdString(theGlobals.String(ids::kPackAndReindexCaption)),
                                     QString::fromStdString(theGlobals.String(ids::kGridRefreshCaption))}));
    std::string tests;
    ASSERT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + m_tmp.Path("start/Data") + "/ Tests", &tests), 0);
    EXPECT_EQ(tests.find("\n*"), std::string::npos) << tests;
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
}

// The grid's display properties: a new job window starts with the built-in look; a change
// without "save as default" stays in its window and writes no "Grid" section; a change saved as
// the default is in the settings file and comes back in the next job window.
TEST_F(AppCommandsTest, DisplayPropertiesSavedAsTheDefaultComeBackInANewJobWindow)
{
    StartWithDatabase();
    auto gridSection = [this] {
        std::string out;
        EXPECT_EQ(RunCommand("python3 -c 'import configparser, sys\n"
                             "c = configparser.ConfigParser(interpolation=None)\n"
                             "c.optionxform = str\n"
                             "c.read(sys.argv[1])\n"
                             "print(sorted(c[\"Grid\"].items()) if c.has_section(\"Grid\") else \"none\")' " +
                                 m_tmp.Path("config/korv.ini"),
                             &out),
                  0);
        return out;
    };
    EXPECT_TRUE(Grid()->showGrid());
    EXPECT_FALSE(Grid()->horizontalHeader()->isHidden());
    EXPECT_EQ(Grid()->Display(), GridDisplay{});

    OnNextDialog<CGridDisplayDialog>([](CGridDisplayDialog* dialog) {
        dialog->findChild<QCheckBox*>("gridLines")->setChecked(false);
        dialog->accept();
    });
    Choose(cmd::kDisplayProperties);
    EXPECT_FALSE(Grid()->showGrid()) << "the window takes the change";
    m_app.reset();
    EXPECT_EQ(gridSection(), "none\n");

    MakeApp();
    ASSERT_EQ(m_app->InitInstance({}), CTessaraApp::StartResult::Run);
    m_app->OpenStartDatabase();
    ASSERT_NE(Grid(), nullptr);
    EXPECT_TRUE(Grid()->showGrid()) << "not saved as the default";
    OnNextDialog<CGridDisplayDialog>([](CGridDisplayDialog* dialog) {
        dialog->findChild<QCheckBox*>("headers")->setChecked(false);
        dialog->SetColour(CGridDisplayDialog::kBackground, "#ffffe0");
        dialog->findChild<QCheckBox*>("saveDefault")->setChecked(true);
        dialog->accept();
    });
    Choose(cmd::kDisplayProperties);
    m_app.reset();
    EXPECT_EQ(gridSection(), "[('Background', '#ffffe0'), ('ColumnHeaders', '0'), ('GridLines', '1'), "
                             "('LineColor', '#c0c0c0'), ('TextColor', '#000000')]\n");

    MakeApp();
    ASSERT_EQ(m_app->InitInstance({}), CTessaraApp::StartResult::Run);
    m_app->OpenStartDatabase();
    ASSERT_NE(Grid(), nullptr);
    EXPECT_TRUE(Grid()->showGrid());
    EXPECT_TRUE(Grid()->horizontalHeader()->isHidden());
    EXPECT_EQ(Grid()->palette().color(QPalette::Base), QColor("#ffffe0"));
}

}  // namespace
