// The six languages in the assembled program: a database made under Japanese stores Japanese
// names in cp932 and one made under another language refuses them; switching the language
// with a database open changes the menus, the grid's headings, the display properties and Qt's
// own buttons.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrinter>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "browse/GridRow.h"
#include "browse/ui/AddJobDialog.h"
#include "browse/ui/GridDisplayDialog.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "app/ui/NewDatabase.h"
#include "core/LanguageFile.h"
#include "core/LanguageLibrary.h"
#include "core/ui/DialogTexts.h"
#include "core/TessaraDoc.h"
#include "reports/ui/TessaraPrintDialog.h"
#include "reports/ui/AppPrinter.h"
#include "core/ui/ProgressDialog.h"
#include "seams/CommandIds.h"
#include "seams/StringIds.h"
#include "sim/TesterSim.h"
#include "sim/TorVikProSim.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "tester/ui/UploadDialog.h"

namespace {

const std::string kJapaneseJob = "\xE9\x85\x8D\xE7\xB7\x9A\xE7\x9B\xA4 3F";  // "配線盤 3F"

class Languages : public AppUiTest {
protected:
    CTessaraApp& OpenedUnder(int language)
    {
        WriteFileText(m_tmp.Path("config/korv.ini"), "[Options]\nLanguage=" + std::to_string(language) + "\n");
        return OpenedApp();
    }
    std::string Folder() { return m_folder; }
    // File New into `folder`, created after the question.
    void MakeDatabase(const std::string& folder)
    {
        OnNextDialog<CNewDatabase>([&](CNewDatabase* dialog) {
            dialog->findChild<QLineEdit*>()->setText(QString::fromStdString(folder));
            OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            dialog->accept();
        });
        m_windows.OnCommand(cmd::ID_FILE_NEW);
    }
    std::string m_folder = m_tmp.Path("start/Data/");
    std::string Master()
    {
        std::string dump;
        EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + Folder() + " Master", &dump), 0) << dump;
        return dump;
    }
    // The language-driver byte of the Master table's header.
    int Driver()
    {
        std::ifstream dbf(Folder() + "Master.dbf", std::ios::binary);
        dbf.seekg(29);
        return dbf.get();
    }
    // Adds a job named `name` through the Job menu's dialog; a refusal's message box is
    // recorded and the dialog, left open by it, is cancelled.
    std::string AddJobNamed(const std::string& name)
    {
        std::string refusal;
        OnNextDialog<CAddJobDialog>([&](CAddJobDialog* dialog) {
            dialog->findChild<QLineEdit*>("name")->setText(QString::fromStdString(name));
            OnNextDialog<QMessageBox>([&](QMessageBox* box) {
                refusal = box->text().toStdString();
                box->button(QMessageBox::Ok)->click();
            });
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            if (dialog->isVisible()) dialog->reject();
        });
        m_windows.OnCommand(cmd::kAddJob);
        qDeleteAll(PendingDialogAnswers()->children());  // no refusal came: its answer goes
        return refusal;
    }
};

TEST_F(Languages, JapaneseNamesAreStoredInAFolderMadeUnderJapaneseAndRefusedElsewhere)
{
    const struct {
        int language;
        const char* folder;
        int driver;
        bool stored;
    } cases[] = {{CLanguageLibrary::kJapanese, "ja", 0x13, true}, {0, "en", 0x03, false}, {2, "de", 0x03, false}};
    CTessaraApp& app = OpenedUnder(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(CLanguageLibrary::kFileNames[c.language]);
        app.OnLanguage(c.language);
        MakeDatabase(m_tmp.Path(c.folder));
        m_folder = m_tmp.Path(c.folder) + "/";
        ASSERT_NE(app.GetDocument(), nullptr);
        EXPECT_EQ(Driver(), c.driver);
        const std::string before = Master();
        const std::string refusal = AddJobNamed(kJapaneseJob);
        if (c.stored) {
            EXPECT_EQ(refusal, "");
            // Another xBase reader, told the code page, reads the name back.
            const std::string script = m_tmp.Path("read.py");
            WriteFileText(script, "import dbf, sys\n"
                                  "t = dbf.Table(sys.argv[1], codepage='cp932')\n"
                                  "t.open()\n"
                                  "for r in t:\n"
                                  "    sys.stdout.buffer.write((r.name.strip() + '\\n').encode('utf-8'))\n");
            std::string names;
            ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + Folder() + "Master.dbf", &names), 0) << names;
            EXPECT_NE(names.find(kJapaneseJob + "\n"), std::string::npos) << names;
        } else {
            EXPECT_NE(refusal.find("\"\xE9\x85\x8D\""), std::string::npos) << refusal;  // names 配
            EXPECT_EQ(Master(), before) << "nothing written";
        }
    }
}

TEST_F(Languages, SwitchingWithAFolderOpenChangesMenusGridHeadingsAndQtButtons)
{
    CTessaraApp& app = OpenedUnder(0);
    ASSERT_NE(app.GetDocument(), nullptr);
    auto* grid = m_windows.Frame()->findChild<CGridPane*>();
    ASSERT_NE(grid, nullptr);
    // Qt's own word for Cancel in each language, as its translations have it.
    const char* const kCancel[] = {"Cancel", "Annuler", "Abbrechen", "Annulla", "Cancelar",
                                   "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB"};
    for (int language : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(CLanguageLibrary::kFileNames[language]);
        app.OnLanguage(language);
        Result<CLanguageFile> file =
            CLanguageFile::Read(BinaryDir() + "/share/korv/" + CLanguageLibrary::kFileNames[language]);
        ASSERT_TRUE(file.ok());
        const Menu* menu = file->GetMenu(res::kMenuJob);
        ASSERT_TRUE(menu && !menu->items.empty());
        EXPECT_EQ(m_windows.Frame()->menuBar()->actions().value(0)->text().toStdString(), menu->items[0].text);
        EXPECT_EQ(grid->model()->headerData(grid_col::kFrom, Qt::Horizontal).toString().toStdString(),
                  file->String(ids::kGridHeaderFrom));
        EXPECT_EQ(grid->model()->headerData(grid_col::kCable, Qt::Horizontal).toString().toStdString(),
                  file->String(ids::kGridHeaderCable));
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&').toStdString(), kCancel[language]);
    }
}

// The job window hands its dialogs the language in use, the display properties too.
TEST_F(Languages, DisplayPropertiesSpeakTheLanguageInUse)
{
    CTessaraApp& app = OpenedUnder(0);
    ASSERT_NE(app.GetDocument(), nullptr);
    for (int language : {2, 5, 0}) {
        SCOPED_TRACE(CLanguageLibrary::kFileNames[language]);
        app.OnLanguage(language);
        Result<CLanguageFile> file =
            CLanguageFile::Read(BinaryDir() + "/share/korv/" + CLanguageLibrary::kFileNames[language]);
        ASSERT_TRUE(file.ok());
        QString title, gridLines;
        OnNextDialog<CGridDisplayDialog>([&](CGridDisplayDialog* dialog) {
            title = dialog->windowTitle();
            gridLines = dialog->findChild<QCheckBox*>("gridLines")->text();
            dialog->reject();
        });
        m_windows.OnCommand(cmd::kDisplayProperties);
        EXPECT_EQ(title, DialogText(&file.value(), CGridDisplayDialog::kTemplate, 0, "-"));
        EXPECT_EQ(gridLines, DialogText(&file.value(), CGridDisplayDialog::kTemplate, CGridDisplayDialog::kGridLines, "-"));
    }
}

// Uploads into a database made under English, whose tables keep their text in cp1252, with
// the interface in another language: a QUORVEX tester's job and a TORVIK PRO's tests are stored
// whole, with the rows English stores. The results' column names follow the language (cut to
// the field's 12 bytes); one the database cannot hold is stored in English, told once and
// logged with what it stands in for.
struct UploadLanguage {
    const char* name;
    int language;
    const char* columnNames;  // every column name of the stored results rows, sorted
    const char* logged;       // what the error log holds of the stand-ins; "" for no log at all
};
void PrintTo(const UploadLanguage& row, std::ostream* os) { *os << row.name; }

class UploadUnderLanguage : public Languages, public testing::WithParamInterface<UploadLanguage> {
protected:
    // The rows of each table as another xBase reader sees them: how many, the Tests rows left
    // unfinished, and every column name of the Results rows.
    std::string PeerRows()
    {
        const std::string script = m_tmp.Path("rows.py");
        WriteFileText(script, "import dbf, sys\n"
                              "def rows(name):\n"
                              "    t = dbf.Table(sys.argv[1] + name, codepage='cp1252')\n"
                              "    t.open()\n"
                              "    return t\n"
                              "for name in ('Tests', 'SubTests', 'Wiremap', 'Results'):\n"
                              "    print(name, len(rows(name)))\n"
                              "print('Unfinished', sum(r.status.strip() == 'E' for r in rows('Tests')))\n"
                              "names = set()\n"
                              "for r in rows('Results'):\n"
                              "    names.update(r['colname%d' % c].strip() for c in range(6))\n"
                              "print('Names', '|'.join(sorted(n for n in names if n)))\n");
        std::string out;
        EXPECT_EQ(RunCommand("/usr/bin/python3 " + script + " " + Folder() + " 2>&1", &out), 0) << out;
        return out;
    }
};

TEST_P(UploadUnderLanguage, EveryTestIsStoredWholeAndAStandInIsToldOnce)
{
    const UploadLanguage& row = GetParam();
    CTesterSim quorvex(SourceDir() + "/tests/fixtures/sim/quorvex-upload");
    CTesterSim torvik(SourceDir() + "/tests/fixtures/sim/torvik-pro");
    ASSERT_TRUE(quorvex.Ok() && torvik.Ok());
    SimTorVikPro memory;
    std::string error;
    ASSERT_TRUE(LoadTorVikPro(SourceDir() + "/tests/fixtures/sim/torvik-pro", memory, error)) << error;
    InstallTorVikPro(torvik, memory);
    quorvex.Start();
    torvik.Start();
    WriteFileText(m_tmp.Path("config/korv.ini"), "[SerialPort]\nBaud=9600\nCOM1=" + quorvex.DevicePath() +
                                                     "\nCOM2=" + torvik.DevicePath() + "\n");
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    ASSERT_EQ(Driver(), 0x03) << "cp1252";
    app.OnLanguage(row.language);

    // Every box the uploads show, answered.
    std::vector<std::string> boxes;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible() || qobject_cast<CUploadDialog*>(modal)) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        boxes.push_back((box ? box->text() : modal->windowTitle()).toStdString());
        modal->done(box ? int{QMessageBox::Ok} : int{QDialog::Rejected});
    });
    watch.start();
    for (const char* port : {"COM1:", "COM2:"}) {
        app.Settings().m_Serial.m_strPort = port;
        OnNextDialog<CUploadDialog>([](CUploadDialog* dialog) { dialog->OkButton()->click(); });
        m_windows.OnCommand(cmd::kUpload);
    }
    watch.stop();
    quorvex.Stop();
    torvik.Stop();

    // Three tests of each tester, each with its sub-tests, wiremap and results rows.
    EXPECT_EQ(PeerRows(), "Tests 6\nSubTests 25\nWiremap 5\nResults 77\nUnfinished 0\nNames " +
                              std::string(row.columnNames) + "\n")
        << quorvex.Transcript() << torvik.Transcript();
    const std::string log = m_tmp.Path("log/") + CErrorList::kLogFileName;
    if (*row.logged) {
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_NE(ReadFileText(log).find(row.logged), std::string::npos) << ReadFileText(log);
    } else {
        EXPECT_EQ(boxes, std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(log)) << ReadFileText(log);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, UploadUnderLanguage,
    testing::Values(UploadLanguage{"English", 0, "End|High Limit|Limit|Low Limit|MHz|Pair|Pairs|Value", ""},
                    UploadLanguage{"French", 1,
                                   "Extr\xC3\xA9mit\xC3\xA9|Limite|Limite basse|Limite haute|MHz|Paire|Paires|Valeur", ""},
                    UploadLanguage{"German", 2, "Ende|Grenzwert|MHz|Oberer Grenz|Paar|Paare|Unterer Gren|Wert", ""},
                    UploadLanguage{"Italian", 3,
                                   "Coppia|Coppie|Estremit\xC3\xA0|Limite|Limite infer|Limite super|MHz|Valore", ""},
                    UploadLanguage{"Spanish", 4,
                                   "Extremo|L\xC3\xADmite|L\xC3\xADmite infer|L\xC3\xADmite super|MHz|Par|Pares|Valor",
                                   ""},
                    UploadLanguage{"Japanese", 5, "End|High Limit|Limit|Low Limit|MHz|Pair|Pairs|Value",
                                   "\xE3\x83\x9A\xE3\x82\xA2 \xE3\x81\xAE\xE4\xBB\xA3\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\xAB Pair"}),
    [](const auto& row) { return std::string(row.param.name); });

// Each progress window a command of the job window opens (a print, an export, a deletion)
// speaks the language in use: its title and its Cancel.
TEST_F(Languages, TheProgressWindowsOfPrintExportAndDeletionSpeakTheLanguageInUse)
{
    CTessaraApp& app = OpenedUnder(2);
    CTessaraDoc* doc = app.GetDocument();
    ASSERT_NE(doc, nullptr);
    for (const char* from : {"A1", "A2"}) {
        CTestRecord test{};
        test[rec::TestParent] = "0000001";
        test[rec::TestFrom] = from;
        test[rec::TestResult] = "P";
        ASSERT_FALSE(doc->Tests().SaveTest(test, "").empty());
    }
    doc->Views().RefreshGrid();
    Result<CLanguageFile> german = CLanguageFile::Read(BinaryDir() + "/share/korv/drvndeu.lng");
    ASSERT_TRUE(german.ok());
    const std::string cancel = DialogText(&german.value(), CProgressDialog::kTemplate, 2, "-").toStdString();
    ASSERT_NE(cancel, "Cancel");

    struct Seen : QObject {
        std::vector<std::string> windows;  // "title | Cancel"
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (auto* window = qobject_cast<CProgressDialog*>(o); window && e->type() == QEvent::Show)
                windows.push_back((window->windowTitle() + " | " + window->findChild<QPushButton*>("cancel")->text()).toStdString());
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    const auto choose = [this](CommandId command) {
        m_windows.Frame()->UpdateCommandStates();
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_TRUE(action && action->isEnabled()) << command;
        action->trigger();
    };

    QPrinter& printer = m_windows.Printer()->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(m_tmp.Path("job.pdf")));
    OnNextDialog<CTessaraPrintDialog>([](CTessaraPrintDialog* dialog) { dialog->accept(); });
    choose(cmd::ID_FILE_PRINT);

    const QString csv = QString::fromStdString(m_tmp.Path("job.csv"));
    OnNextDialog<QFileDialog>([csv](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(csv);
        static_cast<QDialog*>(dialog)->accept();
    });
    OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    choose(cmd::kExport);

    auto* jobWindow = m_windows.Frame()->findChild<CMasterFrame*>();
    ASSERT_NE(jobWindow, nullptr);
    jobWindow->GridState().SelectRow(0, true);
    jobWindow->GridPane().DeleteSelectedTests(false);
    qApp->removeEventFilter(&seen);

    // The grid's own window may come between them, on a machine slow enough to show it.
    for (StringId caption : {ids::kPrintingCaption, ids::kExportCaption, ids::kDeletingRows}) {
        const std::string window = german->String(caption) + " | " + cancel;
        EXPECT_EQ(std::count(seen.windows.begin(), seen.windows.end(), window), 1) << window;
    }
    for (const std::string& window : seen.windows) EXPECT_TRUE(window.ends_with(" | " + cancel)) << window;
}

}  // namespace

namespace {

// The texts of a window that do not fit the width its layout gave them, as
// "class 'text': needs N, has M". Wrapping labels and empty texts fit by definition.
QStringList CutTexts(QWidget* window)
{
    QStringList cut;
    auto check = [&](QWidget* w, const QString& text) {
        if (!w->isVisibleTo(window) || text.isEmpty()) return;
        if (w->width() < w->sizeHint().width())
            cut << QStringLiteral("%1 '%2': needs %3, has %4")
                       .arg(w->metaObject()->className(), text)
                       .arg(w->sizeHint().width())
                       .arg(w->width());
    };
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap() && label->pixmap().isNull()) check(label, label->text());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QRadioButton*>(button) ||
            qobject_cast<QCheckBox*>(button))
            check(button, button->text());
    return cut;
}

TEST_F(Languages, EveryWindowShowsItsTextsWholeInEveryLanguage)
{
    const struct {
        const char* name;
        CommandId command;
    } dialogs[] = {
        {"File New", cmd::ID_FILE_NEW},          {"upload", cmd::kUpload},
        {"add job", cmd::kAddJob},               {"backup options", cmd::kBackupOptions},
        {"about", cmd::ID_APP_ABOUT},            {"wastebasket options", cmd::kWastebasketOptions},
        {"display properties", cmd::kDisplayProperties}, {"header and footer", cmd::kHeaderFooter},
        {"page setup", cmd::ID_FILE_PAGE_SETUP}, {"import", cmd::kImport},
    };
    CTessaraApp& app = OpenedUnder(0);
    ASSERT_NE(app.GetDocument(), nullptr);
    for (int language = 0; language < CLanguageLibrary::kLanguageCount; ++language) {
        SCOPED_TRACE(CLanguageLibrary::kFileNames[language]);
        app.OnLanguage(language);
        QApplication::processEvents();
        EXPECT_EQ(CutTexts(m_windows.Frame()), QStringList{}) << "main and job window";
        for (const auto& d : dialogs) {
            SCOPED_TRACE(d.name);
            QStringList cut;
            bool shown = false;
            OnNextModal([&](QWidget* modal) {
                shown = true;
                if (modal->layout()) modal->layout()->activate();
                QApplication::processEvents();
                cut = CutTexts(modal);
                static_cast<QDialog*>(modal)->reject();
            });
            m_windows.OnCommand(d.command);
            EXPECT_TRUE(shown) << "no dialog opened";
            qDeleteAll(PendingDialogAnswers()->children());
            EXPECT_EQ(cut, QStringList{});
        }
    }
}

}  // namespace
