// The text export over the report fixture folder: the single-line report against files written
// by hand, the widths counted in the export's bytes, the page breaks, the walk's progress and
// cancel, and the file's failures.
#include "reports/TextReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <regex>

#include "SimulatorUpload.h"
#include "TextExportFixture.h"
#include "core/LanguageFile.h"
#include "database/ProgramGlobals.h"

namespace {

// --- the file as a whole -------------------------------------------------------------------------------

TEST_F(TextExportTest, TheFixtureJobMatchesTheFilesWrittenByHand)
{
    // The C locale fixes how dates and numbers are formatted, so the export can match the
    // hand-written files byte for byte.
    ScopedLocale locale("C");
    ScopeAll();
    // The view reports eight tests; the walk takes this as its count.
    doc.Views().SetTestCount(8);
    struct Case {
        bool summary;
        const char* file;
    };
    // Each case runs the same job once without and once with the summary, each against its own
    // hand-written file.
    for (const Case& c : {Case{false, "text-single-line.txt"}, Case{true, "text-single-line-summary.txt"}}) {
        SCOPED_TRACE(c.file);
        const std::string expected = ReadFileText(SourceDir() + "/tests/fixtures/reports/" + c.file);
        // An empty or missing fixture would otherwise let an empty export pass the comparison.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Export(ReportKind::SingleLine, c.summary), expected);
        EXPECT_TRUE(ran);
        // Texts the strings lack show as their ids in angle brackets, so the closing notice is
        // checked in that form.
        EXPECT_EQ(ui.messages.back().text, "<458>");
        // Only the icon bits of the flags are compared, so other flags on the message don't
        // matter.
        EXPECT_EQ(ui.messages.back().flags & mb::kIconMask, mb::kIconInformation);

        std::string info;
        // dos2unix --info=dumb prints the counts of DOS, Unix and Mac line breaks and the BOM flag
        // for the written file, in that order.
        ASSERT_EQ(RunCommand("dos2unix --info=dumb " + path, &info), 0);
        std::istringstream fields(info);
        std::string dos, unix, mac, bom;
        fields >> dos >> unix >> mac >> bom;
        const auto lineEnds = Lines(expected).size();
        // Every line must end in CRLF, with no bare LF or CR and no byte-order mark. For example,
        // a 40-line file must read "40 0 0 no_bom".
        EXPECT_EQ(dos + " " + unix + " " + mac + " " + bom, std::to_string(lineEnds) + " 0 0 no_bom") << info;
    }
}

TEST_F(TextExportTest, TheSingleLineKindWritesTheSingleLineReport)
{
    ScopeAll();
    doc.Views().SetTestCount(8);
    // Export() returns the whole written file; Lines splits it so rows can be checked by index.
    const std::vector<std::string> lines = Lines(Export(ReportKind::SingleLine));
    ASSERT_GT(lines.size(), 5u);
    EXPECT_NE(lines[1].find("<178>"), std::string::npos);
    // The heading row is compared in the |-joined form Cells gives, so it reads as the six heading
    // ids in order.
    EXPECT_EQ(Cells(lines[5]), "<184>|<185>|<186>|<187>|<188>|<189>");
}

// --- widths in the export's bytes ----------------------------------------------------------------------

TEST_F(TextExportTest, TitlesAreCentredInTheLineCountingTheExportsBytes)
{
    // Each case sets the title text and gives the bytes the file should hold and the number of
    // leading spaces.
    struct Case {
        const char* name;
        std::string title;   // as the language file holds it
        std::string stored;  // as the file holds it
        std::size_t spaces;
    };
    const Case cases[] = {
        {"74 bytes", std::string(74, 'T'), std::string(74, 'T'), 0},
        {"80 bytes", std::string(80, 'T'), std::string(80, 'T'), 0},
        {"73 bytes", std::string(73, 'T'), std::string(73, 'T'), 0},
        {"10 bytes", "Ten  bytes", "Ten  bytes", 32},
        // Eight bytes of UTF-8, six of cp1252: (74 - 6) / 2.
        {"accents", "R\xC3\xA9sum\xC3\xA9", "R\xE9sum\xE9", 34},
    };
    // One test in scope is enough, since the title lines do not depend on the rows.
    ScopeTests({autotest});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The title's text is replaced before each export, so each case starts from its own title.
        strings.texts[ids::kReportTitleSingleLine] = c.title;
        const std::vector<std::string> lines = Lines(Export());
        ASSERT_GT(lines.size(), 3u);
        EXPECT_EQ(lines[0], "");
        // The spaces come from (74 - stored bytes) / 2 in integer division. So 73 bytes gives 0,
        // and 10 bytes gives 32. A title of 74 bytes or more gets no spaces and is not cut.
        EXPECT_EQ(lines[1], std::string(c.spaces, ' ') + c.stored);
        EXPECT_EQ(lines[2], "");
    }
}

TEST_F(TextExportTest, TheJobLineEndsAtColumn74UnlessItsPartsAreLonger)
{
    ScopedLocale locale("C");
    // The right-hand part is 14 bytes. It must end at column 74 whenever the line's parts fit.
    const std::string right = "<171> 03/14/24";  // 14 bytes
    struct Case {
        const char* name;
        std::string label;   // before the job's name, " Riverside" after it
        std::string stored;
        std::size_t gap;
    };
    // The label plus " Riverside" (10 bytes) plus the 14-byte right part sets the gap. "Job:"
    // gives 4 + 10 + 14 = 28, leaving 46 spaces. A 50-byte label fills 74 exactly. A 60-byte label
    // runs past 74 with no gap and no cut. "Jöb:" is five bytes in UTF-8 but four in cp1252, so it
    // gets the same gap as "Job:".
    const Case cases[] = {
        {"short", "Job:", "Job:", 74 - 14 - 14},
        {"exactly 74", std::string(50, 'J'), std::string(50, 'J'), 0},
        {"longer", std::string(60, 'J'), std::string(60, 'J'), 0},
        {"one byte for an accent", "J\xC3\xB6" "b:", "J\xF6" "b:", 74 - 14 - 14},
    };
    ScopeTests({autotest});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strings.texts[ids::kReportJob] = c.label;
        const std::vector<std::string> lines = Lines(Export());
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[3], c.stored + " Riverside" + std::string(c.gap, ' ') + right);
        // The line after the job line holds the customer, so the job line must not spill onto it.
        EXPECT_EQ(lines[4], "<181> Acme Cabling Ltd");
    }
}

TEST_F(TextExportTest, ACharacterTheCodePageLacksMakesTheFileUtf8AndColumnsCountCharacters)
{
    // The tables refuse what cp1252 lacks, but a label may hold it: "Ł-End".
    strings.texts[ids::kReportEnd] = "\xC5\x81-End";
    // The From holds é, which cp1252 has, but it is written as UTF-8 here because the label forced
    // the file into UTF-8.
    ScopeTests({AddTest(TestRow(jobKey, "B\xC3\xA9-01", "AU", "", "P", copperCable), "", "", {})});
    const std::string text = Export();
    // A UTF-8 file starts with the byte-order mark EF BB BF.
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // Both take five columns in UTF-8, though not five bytes, and so does the column.
    const std::string heading = std::string("\xC5\x81-End") + kSeparator + "<185>";
    const std::string row = std::string("B\xC3\xA9-01") + kSeparator + "<135>";
    // The BOM sits on the first line, so the heading row keeps index 5. The first column is five
    // characters wide, so the separator follows "Ł-End" straight away even though it is six bytes.
    EXPECT_EQ(Lines(text)[5].substr(0, heading.size()), heading);
    EXPECT_EQ(RowOf(text, "B\xC3\xA9-01").substr(0, row.size()), row);
    // Only the closing notice is shown; the switch to UTF-8 raises no other message.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<458>");
}

// --- the single-line rows ------------------------------------------------------------------------------

TEST_F(TextExportTest, AnUnfinishedTestHoldsFromAndVerdictAndAMissingCableLeavesItsCellsEmpty)
{
    ScopedLocale locale("C");
    struct Case {
        const char* from;
        const char* status;
        const char* result;
        std::string cableKey;
        const char* cells;
    };
    // S1 to S3 have a status other than "P" and show only From and the verdict cell, or From alone
    // when the result is empty. S4 has no cable, and S5 has a cable key with no record; both keep
    // the date but no cable cells. S6's lower-case "f" gives a different verdict text than "F" and
    // fills all the cable cells.
    const Case cases[] = {
        {"S1", "", "P", copperCable, "S1|<135>"},
        {"S2", " E ", "F", copperCable, "S2|<134>"},
        {"S3", "EX", "", copperCable, "S3"},
        {"S4", "P", "P", "", "S4|<135>|03/05/24"},
        {"S5", "P", "P", "9999999", "S5|<135>|03/05/24"},
        {"S6", "P", "f", copperCable, "S6|<421>|03/05/24|TIA CAT6 CH UTP|TIA-568-B.2-1|100 ohm UTP"},
    };
    std::vector<std::string> keys;
    for (const Case& c : cases) {
        CTestRecord test = TestRow(jobKey, c.from, "AU", "", c.result, c.cableKey);
        // The status overrides the one TestRow sets, since only the status separates these cases.
        test[rec::TestStatus] = c.status;
        keys.push_back(AddTest(test, "", "", {}));
    }
    // The scope holds just these six tests, so each From names one row.
    ScopeTests(keys);
    const std::string text = Export();
    // RowOf finds each row by its From, so row order does not matter here.
    for (const Case& c : cases) EXPECT_EQ(Cells(RowOf(text, c.from)), c.cells);
}

// The cable type as the printed reports find it: by name, else by the number its text holds
// (an upload stores "1015" for the catalogue's TIA CAT6 CH UTP); a type found neither way keeps
// its own text and shows as unknown.
TEST_F(TextExportTest, TheCableTypeIsFoundByNameThenByNumber)
{
    ScopedLocale locale("C");
    const struct {
        const char* from;
        const char* type;
        const char* cells;
    } cases[] = {
        {"N1", "TIA CAT6 CH UTP", "N1|<135>|03/05/24|TIA CAT6 CH UTP|TIA-568-B.2-1|100 ohm UTP"},
        {"N2", "1015", "N2|<135>|03/05/24|TIA CAT6 CH UTP|TIA-568-B.2-1|100 ohm UTP"},
        {"N3", "9001", "N3|<135>|03/05/24|9001|<31800>|<528>"},
    };
    // Each test gets its own cable, named after its From, with the case's type text. The rest of
    // the cable's values are the same for all three.
    std::vector<std::string> keys;
    for (const auto& c : cases)
        keys.push_back(AddTest(TestRow(jobKey, c.from, "AU", "", "P", AddCable(c.from, c.type, "T", {"12"}, "10", "1000")),
                               "", "", {}));
    ScopeTests(keys);
    const std::string text = Export();
    // The type text is streamed into a failure, so it shows which lookup went wrong.
    for (const auto& c : cases) EXPECT_EQ(Cells(RowOf(text, c.from)), c.cells) << c.type;
}

// --- pages ---------------------------------------------------------------------------------------------

TEST_F(TextExportTest, AFormFeedAloneFollowsTheRowThatFillsFiftyCountedLines)
{
    // 60 tests with a length, then one without.
    const std::string job = MakeJob("Generated", rootKey);
    // Only the 60 tests with a length are kept, to make a scope without the note.
    std::vector<std::string> withLength;
    for (int i = 1; i <= 61; ++i) {
        // Froms are zero-padded (T01 to T61), so the first three characters always name one row.
        const std::string from = (i < 10 ? "T0" : "T") + std::to_string(i);
        std::vector<SubTestRows> length;
        // Tests 1 to 60 get one length subtest with a passing result row; test 61 gets none.
        if (i <= 60) length = {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "10.0", "90"})}}};
        const std::string key = AddTest(TestRow(job, from, "AU", "L:", "P", copperCable), "", "", length);
        if (i <= 60) withLength.push_back(key);
    }
    MakeCurrent(job);
    struct Case {
        const char* name;
        bool summary;
        bool all;  // the test without a length too: the summary's note takes a line
        int lastRow;
    };
    // A page holds 50 lines. The title (3), the header (2) and the headings (1) take 6, which
    // leaves 44 rows. The summary takes 9 more (35 rows), and its note one more again (34 rows).
    const Case cases[] = {{"no summary", false, false, 44}, {"summary", true, false, 35}, {"note", true, true, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.all) {
            ScopeAll();
            // With every test in scope, the view reports all 61.
            doc.Views().SetTestCount(61);
        } else {
            ScopeTests(withLength);
        }
        const std::string text = Export(ReportKind::SingleLine, c.summary);
        // 61 rows need only two pages, so exactly one form feed appears.
        ASSERT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
        const std::size_t feed = text.find('\f');
        const std::string before = text.substr(0, feed), after = text.substr(feed + 1);
        // The form feed follows the 50th line's CRLF and stands alone on no line of its own.
        ASSERT_EQ(before.substr(before.size() - 2), "\r\n");
        // The final CRLF is dropped so Lines counts exactly the page's 50 lines.
        const std::vector<std::string> page = Lines(before.substr(0, before.size() - 2));
        EXPECT_EQ(page.size(), 50u);
        EXPECT_EQ(page.back().substr(0, 3), "T" + std::to_string(c.lastRow));
        // The next row starts straight after the form feed, with no headings repeated.
        EXPECT_EQ(after.substr(0, 3), "T" + std::to_string(c.lastRow + 1));
    }
}

// --- the walk ------------------------------------------------------------------------------------------

TEST_F(TextExportTest, TheWalkShowsItsProgressAndCancelKeepsTheBlocksTheHeadingsAndOneRow)
{
    // With this format, each progress message reads as the row's number, a colon and its From.
    strings.texts[ids::kExportProgress] = "%1: %2";
    ScopeAll();
    doc.Views().SetTestCount(8);
    // The fake windows report a cancel after their first check, so the walk stops after one row.
    windows.cancelAfterChecks = 1;
    const std::vector<std::string> lines = Lines(Export(ReportKind::SingleLine, true));
    // Title 3, header 2, summary 10 (with its note), the headings and one row.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[15].substr(0, 5), "<184>");
    EXPECT_EQ(lines[16].substr(0, 3), "A01");
    ASSERT_EQ(windows.progress.size(), 1u);
    EXPECT_EQ(windows.progress[0].caption, ids::kExportCaption);
    // The progress range's upper end comes from the view's test count set above.
    EXPECT_EQ(windows.progress[0].upper, 8);
    EXPECT_EQ(windows.progress[0].messages, std::vector<std::string>{"1: A01"});
    // A cancelled walk still counts as run and still shows the closing notice.
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.messages.back().text, "<458>");
}

TEST_F(TextExportTest, AScopeWithoutTheJobsTestsWritesNoRowAndReplacesALongerFile)
{
    // A longer file already stands at the export path. Any bytes left from it would add lines to
    // the count below.
    WriteFileText(dir.Path("out.txt"), std::string(5000, 'x'));
    // The only test in scope belongs to another job, so the current job's rows are empty.
    ScopeTests({otherTests[0]});
    const std::vector<std::string> lines = Lines(Export());
    ASSERT_EQ(lines.size(), 6u);  // title, header and the headings
    EXPECT_EQ(Cells(lines[5]), "<184>|<185>|<186>|<187>|<188>|<189>");
    EXPECT_TRUE(ran);
}

TEST_F(TextExportTest, AFileThatCannotBeWrittenIsReportedNotCompleted)
{
    struct Case {
        const char* name;
        std::string path;
    };
    // /dev/full accepts the open but fails every write, so it covers failure after the file is
    // created. The missing folder covers failure to create it.
    const Case cases[] = {{"missing folder", dir.Path("none/out.txt")}, {"full disk", "/dev/full"}};
    ScopeAll();
    doc.Views().SetTestCount(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are cleared per case so each failure is counted alone.
        ui.messages.clear();
        ui.lists.clear();
        // The report is built directly, so Run's return value can be checked.
        CTextReport report(Context(), c.path, CodePage::Cp1252, {ReportKind::SingleLine, true}, &windows);
        EXPECT_FALSE(report.Run());
        EXPECT_TRUE(ui.messages.empty());  // no closing notice
        ASSERT_EQ(ui.lists.size(), 1u);
        // The one error line holds text id 740 and names TextReport as where it failed.
        EXPECT_NE(ui.lists[0].second[0].find("<740>"), std::string::npos);
        EXPECT_NE(ui.lists[0].second[0].find("TextReport"), std::string::npos);
    }
    // The failed export must not have created the missing folder or the file.
    EXPECT_FALSE(std::ifstream(dir.Path("none/out.txt")).good());
}

// --- the tester's own rows -----------------------------------------------------------------------------

TEST_F(TextExportTest, AnUploadedJobExportsInEveryTypeWithTheLanguagesTexts)
{
    // The upload returns the new site's key; an empty key means the upload failed.
    const std::string site = UploadSimulatorJob(*this);
    ASSERT_FALSE(site.empty());
    // Every text of the English file but the stored ones, which the upload wrote as they were.
    Result<CLanguageFile> english = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnenu.lng");
    ASSERT_TRUE(english.ok()) << english.status().message();
    for (const auto& [id, text] : english.value().Strings()) {
        // Ids up to kSubTestNameLast are stored with the data, and the catalogue range holds the
        // cable types. Both keep the texts the upload wrote, so only the other texts are taken
        // from the English file.
        const bool stored = id <= ids::kSubTestNameLast;
        const bool catalogue = id >= ids::kCableTypeFirst && id <= ids::kCableTypeLast;
        if (!stored && !catalogue) strings.texts[id] = text;
    }
    MakeCurrent(site);
    ScopeAll();
    // The uploaded job holds three tests, and the view is told so.
    doc.Views().SetTestCount(3);
    struct Case {
        ReportKind kind;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {ReportKind::Brief, {"Brief Report", "Job Summary", "Wiremap", "21345678S", "Delay", "ELFEXT"}},
        {ReportKind::Detailed,
         {"Detailed Report", "Wiremap: FAIL", "Pair Data", "Delay/Skew", "NEXT: FAIL", "ELFEXT: PASS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.front());
        ui.messages.clear();
        const std::string text = Export(c.kind, true);
        // A text missing from the language file would show as its id; one the code page
        // lacks, as "?".
        EXPECT_FALSE(std::regex_search(text, std::regex("<[0-9]+>"))) << text;
        EXPECT_EQ(text.find('?'), std::string::npos) << text;
        for (const std::string& shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << shown;
        for (const std::string& line : Lines(text)) {
            const std::size_t first = line.find_first_not_of(' ');
            if (first != std::string::npos) {
                // A line starting with a colon means a label's text came out empty in front of it.
                EXPECT_NE(line[first], ':') << line;  // no label before it
            }
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        // The closing notice now shows the English file's text instead of its id.
        EXPECT_EQ(ui.messages[0].text, "The export is complete.");
    }
}

}  // namespace
