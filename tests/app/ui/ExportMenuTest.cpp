// Export Tests from the File menu of the assembled application, with the tree or the grid the
// active pane: the save dialog, the progress window and the closing notice, and the file.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "browse/ui/MasterFrame.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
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
            EXPECT_FALSE(doc->SaveTest(test, "").empty());
        }
        doc->RefreshGrid();
        return *doc;
    }

    // Chooses File > Export Tests, names the file `name` in the dialog and answers the notice
    // that follows; the notice's text.
    QString Export(const std::string& name)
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
        // No extension typed: the CSV filter, chosen first, adds its own.
        const std::string text = ReadFileText(m_tmp.Path(std::string(c.file) + ".CSV"));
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

}  // namespace
