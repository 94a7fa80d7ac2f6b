// The export command and the dialog's choice of export, over the report fixture folder with a
// scripted dialog.
#include "reports/ExportCommand.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/ReportScope.h"
#include "database/ProgramGlobals.h"
#include "reports/ExportDlg.h"
#include "support/FakeReportWindows.h"
#include "support/ReportFolder.h"

namespace {

// The English filter, as the language file designs it.
constexpr const char* kFilter = "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt||";

// Each case shows how GetExportType reads the typed extension in any letter case. With no
// extension it takes the chosen filter's, spelled as the filter shows it, and writes that back
// into the path. Index 2 is past both filters, so the type is unknown and the path is left alone;
// a bare trailing point also counts as unknown.
TEST(ExportTypeTest, TheFileNameOrElseTheChosenFilterPicksTheExport)
{
    FakeStringSource strings;
    // The cases rely on these two texts being the extensions the type is matched against.
    strings.texts[ids::kExtensionText] = "TXT";
    strings.texts[ids::kExtensionCsv] = "CSV";
    ScopedGlobals globals{{.strings = &strings}};
    struct Case {
        std::string path;
        int filter;
        int type;
        std::string completed;
    };
    const Case cases[] = {
        {"/t/a.csv", 1, kExportCsv, "/t/a.csv"},   {"/t/a.CSV", 0, kExportCsv, "/t/a.CSV"},
        {"/t/a.Csv", 0, kExportCsv, "/t/a.Csv"},   {"/t/a.txt", 0, kExportText, "/t/a.txt"},
        {"/t/a.doc", 0, kExportUnknown, "/t/a.doc"}, {"/t/a.", 0, kExportUnknown, "/t/a."},
        // No extension typed: the chosen filter's, as the filter shows it.
        {"/t/a", 0, kExportCsv, "/t/a.csv"},       {"/t/a", 1, kExportText, "/t/a.txt"},
        {"/t/a", 2, kExportUnknown, "/t/a"},
        // A point in a folder's name is not the file's extension.
        {"/jobs.2024/report", 0, kExportCsv, "/jobs.2024/report.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " filter " + std::to_string(c.filter));
        // A fresh dialog for each case, so the filter index set for one case never carries into
        // the next.
        CExportDlg dialog(theGlobals, kFilter, "", "", 1);
        dialog.SetFilterIndex(c.filter);
        std::string path = c.path;
        // The path is passed by reference because GetExportType may complete it, which the next
        // check reads back.
        EXPECT_EQ(dialog.GetExportType(path), c.type);
        EXPECT_EQ(path, c.completed);
    }
}

TEST(ExportCodePageTest, JapaneseDatabaseOrLanguageWritesCp932)
{
    // With 0, the database's own code page is kept; with 5, a Cp1252 database still writes Cp932.
    EXPECT_EQ(ExportCodePage(CodePage::Cp1252, 0), CodePage::Cp1252);
    EXPECT_EQ(ExportCodePage(CodePage::Cp932, 0), CodePage::Cp932);
    EXPECT_EQ(ExportCodePage(CodePage::Cp1252, 5), CodePage::Cp932);
}

// ReportFolder supplies the document, folder, strings, scope and message recorder, while windows
// scripts the dialog answers.
class ExportCommandTest : public testing::Test, public ReportFolder {
protected:
    ExportCommandTest()
    {
        strings.texts[ids::kExtensionText] = "TXT";
        strings.texts[ids::kExtensionCsv] = "CSV";
        strings.texts[ids::kExportFilter] = kFilter;
        ShowInGrid({autotest, crossed});
        doc.Views().SetTestCount(2);
    }
    // The context comes through a lambda on each call, so a later MakeCurrent changes what
    // IsEnabled and OnExport see.
    CExportCommand command{theGlobals, scope, windows, [this] { return Context(); }, [] { return 0; }};
    FakeReportWindows windows;
};

TEST_F(ExportCommandTest, AnEmptyJobIsToldAndNoDialogShown)
{
    // With no tests the command warns and stops before any dialog is shown.
    doc.Views().SetTestCount(0);
    command.OnExport();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<459>");
    EXPECT_EQ(ui.messages[0].flags & mb::kIconMask, mb::kIconExclamation);
    EXPECT_TRUE(windows.dialogs.empty());
}

TEST_F(ExportCommandTest, TheDialogShowsTheScopeAndACsvNameIsExported)
{
    // Filter index 0 with a .csv name writes a CSV file whose cells are quoted, as the "A02" check
    // shows.
    windows.answer = ExportDialogChoice{dir.Path("tests.csv"), 0};
    command.OnExport();
    ASSERT_EQ(windows.dialogs.size(), 1u);
    EXPECT_EQ(windows.dialogs[0].filter, kFilter);
    EXPECT_EQ(windows.dialogs[0].fileName, "<466>");
    // The dialog is offered scope 1, and the chosen scope is expected to leave the whole job
    // selected.
    EXPECT_EQ(windows.dialogs[0].scope, 1);
    EXPECT_TRUE(scope.WholeJob());
    EXPECT_EQ(ui.messages.back().text, "<458>");
    EXPECT_NE(ReadFileText(dir.Path("tests.csv")).find("\"A02\""), std::string::npos);
}

TEST_F(ExportCommandTest, AnUnknownTypeOrCancelWritesNothing)
{
    windows.answer = ExportDialogChoice{dir.Path("tests.doc"), 0};
    command.OnExport();
    // An unknown extension is reported and nothing is written.
    EXPECT_EQ(ui.messages.back().text, "<231>");
    EXPECT_FALSE(std::ifstream(dir.Path("tests.doc")).good());

    ui.messages.clear();
    // An empty answer stands for Cancel, which exports silently nothing.
    windows.answer.reset();
    command.OnExport();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ExportCommandTest, ATextNameAsksForTheReportAndCancelThereLeavesNoFile)
{
    windows.answer = ExportDialogChoice{dir.Path("tests.txt"), 0};
    // The report-kind dialog is cancelled, so the export stops with no message and no file.
    windows.textAnswer.reset();
    command.OnExport();
    EXPECT_EQ(windows.textDialogs, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(std::ifstream(dir.Path("tests.txt")).good());

    // The options chosen reach the writer: the summary follows the job header.
    windows.textAnswer = TextReportChoice{ReportKind::SingleLine, true};
    command.OnExport();
    EXPECT_EQ(windows.textDialogs, 2);
    EXPECT_EQ(ui.messages.back().text, "<458>");
    const std::string text = ReadFileText(dir.Path("tests.txt"));
    EXPECT_NE(text.find("<178>"), std::string::npos);
    EXPECT_NE(text.find("<511>:"), std::string::npos);
    // Rows follow a CRLF, so the first test's line starts a line of its own.
    EXPECT_NE(text.find("\r\nA02 "), std::string::npos);
}

TEST_F(ExportCommandTest, ACompletedNameThatExistsIsAskedAbout)
{
    WriteFileText(dir.Path("tests.csv"), "keep");
    // A name with no extension is completed to tests.csv, which already exists, so the overwrite
    // question is asked first.
    windows.answer = ExportDialogChoice{dir.Path("tests"), 0};
    ui.answers = {mb::kIdNo};
    command.OnExport();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<742>");
    // Answering No leaves the existing file untouched.
    EXPECT_EQ(ReadFileText(dir.Path("tests.csv")), "keep");

    ui.answers = {mb::kIdYes};
    command.OnExport();
    EXPECT_EQ(ui.messages.back().text, "<458>");
    EXPECT_NE(ReadFileText(dir.Path("tests.csv")), "keep");
}

TEST_F(ExportCommandTest, ACommandOutsideAJobDoesNothing)
{
    // With the waste item current the command is disabled, and calling it anyway shows no dialog
    // and no message.
    MakeCurrent(wasteKey);
    EXPECT_FALSE(command.IsEnabled());
    command.OnExport();
    EXPECT_TRUE(windows.dialogs.empty());
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
