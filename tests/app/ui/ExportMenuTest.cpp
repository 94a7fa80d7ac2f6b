// Export Tests from the File menu of the assembled application, with the tree or the grid the
// active pane: the save dialog, the text report dialog for a text file, the progress window
// and the closing notice, and the file.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "browse/ui/MasterFrame.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "reports/ui/TextReportDialog.h"
#include "seams/CommandIds.h"
#include "support/TestSupport.h"

namespace {

class ExportMenuTest : public AppUiTest {
protected:
    // A new database whose first job holds two tests, shown in the grid.
    CTessaraDoc& DocumentWithTests()
    {
        CTessaraDoc* doc = OpenedApp().GetDocument();
        EXPECT_NE(doc, nullptr);
        for (const char* from : {"A1", "A2"}) {
            CTestRecord test{};
            test[rec::TestParent] = "0000001";
            test[rec::TestFrom] = from;
            test[rec::TestResult] = "P";
            EXPECT_FALSE(doc->Tests().SaveTest(test, "").empty());
        }
        doc->Views().RefreshGrid();
        return *doc;
    }

    // Chooses File > Export Tests, names the file `name` in the dialog, lets `report` answer the
    // text report dialog when given, and answers the notice that follows; the notice's text.
    QString Export(const std::string& name, std::function<void(CTextReportDialog*)> report = {})
    {
        m_windows.Frame()->UpdateCommandStates();
        QAction* action = m_windows.Frame()->MenuAction(cmd::kExport);
        EXPECT_NE(action, nullptr);
        if (!action) return {};
        EXPECT_TRUE(action->isEnabled());
        const QString path = QString::fromStdString(m_tmp.Path(name));
        OnNextDialog<QFileDialog>([path](QFileDialog* dialog) {
            // Typed, as a user does: selectFile leaves a focused name field alone.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            static_cast<QDialog*>(dialog)->accept();  // the file dialog's own, as its Save button
        });
        if (report) OnNextDialog<CTextReportDialog>(report);
        QString notice;
        OnNextDialog<QMessageBox>([&notice](QMessageBox* box) {
            notice = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        action->trigger();
        return notice;
    }
};

TEST_F(ExportMenuTest, EitherActivePaneExportsTheJobsTests)
{
    DocumentWithTests();
    CMasterFrame* jobWindow = m_windows.Frame()->findChild<CMasterFrame*>();
    ASSERT_NE(jobWindow, nullptr);
    const QString done = QString::fromStdString(theGlobals.String(ids::kExportDone));

    struct Case {
        CMasterFrame::Pane pane;
        const char* file;
    };
    for (const Case& c : {Case{CMasterFrame::Pane::Tree, "tree"}, Case{CMasterFrame::Pane::Grid, "grid"}}) {
        SCOPED_TRACE(c.file);
        jobWindow->SetActivePane(c.pane);
        EXPECT_EQ(Export(c.file), done);
        // No extension typed: the CSV filter, chosen first, adds its own as it shows it.
        EXPECT_FALSE(std::filesystem::exists(m_tmp.Path(std::string(c.file) + ".CSV")));
        const std::string text = ReadFileText(m_tmp.Path(std::string(c.file) + ".csv"));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
        EXPECT_NE(text.find("\"A1\""), std::string::npos);
        EXPECT_NE(text.find("\"A2\""), std::string::npos);
    }
}

TEST_F(ExportMenuTest, ANameOfNoKnownExportIsRefusedAndWritesNothing)
{
    DocumentWithTests();
    EXPECT_EQ(Export("tests.doc"), QString::fromStdString(theGlobals.String(ids::kExportUnknownType)));
    EXPECT_FALSE(std::filesystem::exists(m_tmp.Path("tests.doc")));
}

TEST_F(ExportMenuTest, ATextFileTakesTheReportChosenAndReadsWholeAsCp1252)
{
    DocumentWithTests();
    const QString done = QString::fromStdString(theGlobals.String(ids::kExportDone));
    EXPECT_EQ(Export("tests.txt", [](CTextReportDialog* dialog) { dialog->accept(); }), done);
    const std::string path = m_tmp.Path("tests.txt");
    std::string text;
    ASSERT_EQ(RunCommand("iconv -f CP1252 -t UTF-8 '" + path + "'", &text), 0);
    EXPECT_EQ(text, ReadFileText(path));  // nothing but ASCII in this job
    EXPECT_NE(text.find(theGlobals.String(ids::kReportTitleSingleLine)), std::string::npos);
    EXPECT_NE(text.find(theGlobals.String(ids::kSummaryTitle) + ":"), std::string::npos);  // ticked at first
    EXPECT_NE(text.find("\r\nA1 "), std::string::npos);
    EXPECT_NE(text.find("\r\nA2 "), std::string::npos);
}

TEST_F(ExportMenuTest, CancelInTheTextReportDialogLeavesNoFile)
{
    DocumentWithTests();
    bool shown = false;
    m_windows.Frame()->UpdateCommandStates();
    QAction* action = m_windows.Frame()->MenuAction(cmd::kExport);
    ASSERT_NE(action, nullptr);
    const QString path = QString::fromStdString(m_tmp.Path("cancelled.txt"));
    OnNextDialog<QFileDialog>([path](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    OnNextDialog<CTextReportDialog>([&shown](CTextReportDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    action->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(std::filesystem::exists(path.toStdString()));
}

}  // namespace
