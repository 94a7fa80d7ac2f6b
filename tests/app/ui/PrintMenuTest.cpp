// Page Setup and Header and Footer from the File menu of the assembled application: what the
// dialogs store, what reaches the application's printer, and what the exit writes; File Print
// and Print Preview reaching the print road with either pane of the job window active.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "core/PrintSettings.h"
#include "database/StringHelpers.h"
#include "reports/ui/HeaderFooterDialog.h"
#include "reports/ui/PageSetupDialogWT.h"
#include "reports/ui/PreviewDialog.h"
#include "reports/ui/TessaraPrintDialog.h"
#include "browse/ui/MasterFrame.h"
#include "seams/CommandIds.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace {

template <typename T>
T* ControlOf(QDialog* dialog, std::uint32_t id)
{
    return dialog->findChild<T*>(QStringLiteral("control%1").arg(id));
}

class PrintMenuTest : public AppUiTest {
protected:
    // A started app with no database open (its File New cancelled): both commands are offered.
    CTessaraApp& StartedApp()
    {
        CTessaraApp& app = MakeApp();
        EXPECT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
        OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        app.OpenStartDatabase();
        return app;
    }
    void Choose(std::uint32_t command)
    {
        m_windows.Frame()->UpdateCommandStates();
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    QPageLayout PrinterLayout() { return m_windows.Printer()->Printer().pageLayout(); }
    // Ends the application as a user does; the settings file as Python's configparser reads it.
    std::string ExitAndReadPrinting()
    {
        m_windows.Frame()->close();
        m_app.reset();
        const std::string script = m_tmp.Path("printing.py");
        WriteFileText(script,
                      "import configparser, sys\n"
                      "cp = configparser.ConfigParser(interpolation=None)\n"
                      "cp.optionxform = str\n"
                      "cp.read(sys.argv[1], encoding='utf-8')\n"
                      "for k, v in cp.items('Printing'):\n"
                      "    print(k + '=' + v)\n");
        std::string out;
        EXPECT_EQ(RunCommand("python3 " + script + " " + m_tmp.Path("config/korv.ini"), &out), 0) << out;
        return out;
    }
};

TEST_F(PrintMenuTest, PageSetupStoresTheChoicesPutsThemOnThePrinterAndTheExitWritesThem)
{
    CTessaraApp& app = StartedApp();
    app.Settings().m_nUnits = UNITS_FEET;
    app.Settings().m_PrintSettings.Margins = {1000, 1000, 1000, 1000};
    app.Settings().m_PrintSettings.PrinterDriver = "winspool";  // meaningless here, kept as it is
    double shownLeft = -1;
    OnNextDialog<CPageSetupDialogWT>([&](CPageSetupDialogWT* dialog) {
        shownLeft = ControlOf<QDoubleSpinBox>(dialog, 1155)->value();
        auto* printers = ControlOf<QComboBox>(dialog, CPageSetupDialogWT::kPrinterList);
        printers->setCurrentIndex(printers->findText("PDF"));
        auto* papers = ControlOf<QComboBox>(dialog, CPageSetupDialogWT::kPaperList);
        papers->setCurrentIndex(papers->findData(9));
        ControlOf<QRadioButton>(dialog, CPageSetupDialogWT::kLandscape)->setChecked(true);
        ControlOf<QDoubleSpinBox>(dialog, 1155)->setValue(1.5);
        dialog->accept();
    });
    Choose(cmd::ID_FILE_PAGE_SETUP);
    EXPECT_DOUBLE_EQ(shownLeft, 1.0) << "1000 thousandths of an inch";

    const PrintSettings& print = app.Settings().m_PrintSettings;
    EXPECT_EQ(print.PaperSize, 9);
    EXPECT_EQ(print.Orientation, 2);
    EXPECT_EQ(print.Margins, (IntRect{1500, 1000, 1000, 1000}));
    EXPECT_EQ(print.PrinterDriver, "winspool");
    EXPECT_EQ(print.PrinterDevice, "PDF");
    // The PDF file, not the system's default queue, is what the next print goes to.
    EXPECT_EQ(m_windows.Printer()->Printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(m_windows.Printer()->Printer().printerName().isEmpty());
    EXPECT_EQ(PrinterLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(PrinterLayout().orientation(), QPageLayout::Landscape);

    const std::string written = ExitAndReadPrinting();
    for (const char* line : {"Paper Size=9\n", "Orientation=2\n", "Margins=1500,1000,1000,1000\n",
                             "Printer Driver=winspool\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
}

TEST_F(PrintMenuTest, CancelledPageSetupChangesNothing)
{
    CTessaraApp& app = StartedApp();
    PrintSettings& print = app.Settings().m_PrintSettings;
    print.PaperSize = 5;  // legal
    print.Orientation = 1;
    print.Margins = {250, 500, 750, 1000};
    print.MinMargins = {1, 2, 3, 4};
    print.PrinterDevice = "Office";
    app.ApplyPrinterSettings();
    const PrintSettings before = print;
    const QPageLayout printerBefore = PrinterLayout();

    OnNextDialog<CPageSetupDialogWT>([](CPageSetupDialogWT* dialog) {
        auto* papers = ControlOf<QComboBox>(dialog, CPageSetupDialogWT::kPaperList);
        papers->setCurrentIndex(papers->findData(9));
        ControlOf<QRadioButton>(dialog, CPageSetupDialogWT::kLandscape)->setChecked(true);
        ControlOf<QDoubleSpinBox>(dialog, 1156)->setValue(3);
        dialog->reject();
    });
    Choose(cmd::ID_FILE_PAGE_SETUP);
    EXPECT_EQ(print, before);
    EXPECT_TRUE(PrinterLayout().isEquivalentTo(printerBefore));
    EXPECT_EQ(PrinterLayout().pageSize().id(), QPageSize::Legal);
}

// The user picks the page number for the left header and a logo for the right footer; a logo
// browsed for in a dialog that is then cancelled is forgotten.
TEST_F(PrintMenuTest, HeaderAndFooterFromTheMenu)
{
    CTessaraApp& app = StartedApp();
    PrintSettings& print = app.Settings().m_PrintSettings;
    print.LogoFilename = m_tmp.Path("former.bmp");
    const std::string logo = m_tmp.Path("logo.bmp");
    WriteFileText(logo, "BM");  // the picker needs an existing file, not a readable picture

    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::string shown;
        OnNextDialog<CHeaderFooterDialog>([&](CHeaderFooterDialog* dialog) {
            ControlOf<QComboBox>(dialog, 1048)->setCurrentIndex(2);  // Page Number
            ControlOf<QComboBox>(dialog, 1059)->setCurrentIndex(7);  // Logo
            OnNextDialog<QFileDialog>([&](QFileDialog* picker) {
                EXPECT_EQ(picker->defaultSuffix(), "bmp");
                EXPECT_EQ(picker->nameFilters().front(), "Bitmap Files (*.bmp)");
                // Typed as a user types it: the listing of the folder, made in the background,
                // is not waited for.
                auto* name = picker->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromStdString(logo));
                static_cast<QDialog*>(picker)->accept();  // the file dialog's own accept is protected
            });
            ControlOf<QPushButton>(dialog, CHeaderFooterDialog::kBrowse)->click();
            shown = ControlOf<QLineEdit>(dialog, CHeaderFooterDialog::kLogoEdit)->text().toStdString();
            ok ? dialog->accept() : dialog->reject();
        });
        Choose(cmd::kHeaderFooter);
        EXPECT_EQ(shown, logo);
        EXPECT_EQ(print.LeftHeader, ok ? "Page" : "");  // the key of no language
        EXPECT_EQ(print.RightFooter, ok ? "Logo" : "");
        EXPECT_EQ(print.LogoFilename, ok ? logo : m_tmp.Path("former.bmp"));
    }
}

TEST_F(PrintMenuTest, PrintAndPreviewReachThePrintRoadFromEitherPane)
{
    CTessaraApp& app = OpenedApp();
    app.Settings().m_nPreviewPages = 2;
    auto* job = m_windows.Frame()->findChild<CMasterFrame*>();
    ASSERT_NE(job, nullptr);
    for (CMasterFrame::Pane pane : {CMasterFrame::Pane::Grid, CMasterFrame::Pane::Tree}) {
        SCOPED_TRACE(pane == CMasterFrame::Pane::Grid ? "grid" : "tree");
        job->SetActivePane(pane);
        bool dialogShown = false;
        OnNextDialog<CTessaraPrintDialog>([&](CTessaraPrintDialog* dialog) {
            dialogShown = true;
            dialog->reject();
        });
        Choose(cmd::ID_FILE_PRINT);
        EXPECT_TRUE(dialogShown);

        int pages = -1;
        int facing = 0;
        OnNextDialog<CPreviewDialog>([&](CPreviewDialog* preview) {
            preview->GoTo(0xFFFF);
            pages = static_cast<int>(preview->PageCount().value_or(0));
            facing = preview->Facing();
            preview->reject();
        });
        Choose(cmd::ID_FILE_PRINT_PREVIEW);
        EXPECT_EQ(pages, 1) << "the empty job's heading";
        EXPECT_EQ(facing, 2) << "PreviewPages 2";
    }
}

}  // namespace
