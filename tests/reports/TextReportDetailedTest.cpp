// The detailed text report: the fixture's autotest against a file written by hand, the pin
// grid and the split-pair note of stored pin maps, the pair data and its delay spread, the
// fibre results, and where the page breaks fall.
#include <gtest/gtest.h>

#include <algorithm>

#include "TextExportFixture.h"

namespace {

// Each helper works on a detailed export whose scope holds one test alone.
class DetailedTextTest : public TextExportTest {
protected:
    // The detailed file of one test alone.
    std::vector<std::string> ExportOne(const std::string& key)
    {
        // ScopeTests narrows the export to this key; Lines splits the exported bytes into lines.
        ScopeTests({key});
        return Lines(Export(ReportKind::Detailed));
    }

    // The index of the first line that begins with `start`; the line count when none does.
    static std::size_t Find(const std::vector<std::string>& lines, const std::string& start)
    {
        // Answers lines.size() when nothing matches. Callers either compare against that to show
        // absence or guard with ASSERT_LT before they index.
        return static_cast<std::size_t>(
            std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }) -
            lines.begin());
    }

    std::string WireTest(const std::string& from, const std::string& data, const std::string& cable)
    {
        // A wiremap-only test (Tests "W:") with the given pin map stored as its wiremap data, the
        // wiremap result "P" and no sub-test rows.
        return AddTest(TestRow(jobKey, from, "AU", "W:", "P", cable), data, "P", {});
    }
};

TEST_F(DetailedTextTest, TheAutotestMatchesTheFileWrittenByHand)
{
    ScopedLocale locale("C");
    const std::string expected = ReadFileText(SourceDir() + "/tests/fixtures/reports/text-detailed-autotest.txt");
    // Stops early if the hand-written file could not be read from the source tree, so the
    // comparison is never made against nothing.
    ASSERT_FALSE(expected.empty());
    ScopeTests({autotest});
    EXPECT_EQ(Export(ReportKind::Detailed), expected);
    EXPECT_TRUE(ran);
    // The last message the export passed to the fake windows.
    EXPECT_EQ(ui.messages.back().text, "<458>");
}

// --- the wire map ----------------------------------------------------------------------------------

TEST_F(DetailedTextTest, ThePinGridShowsEachPinsFarEndsAsTheirHexadecimalMaskSays)
{
    const std::string none = "    ";  // the separator before a blank cell of width 1
    struct Case {
        const char* name;
        const char* data;
        std::string rows[3];
    };
    // The map is nine groups of three hex digits, for pins 1 to 8 and then the shield, and each
    // set bit names a far-end pin. For example, 0x024 has bits 2 and 5 set, giving pins 3 and 6,
    // so pin 1's far-end cell reads "36" and widens its column. A zero last group drops the S, and
    // bits above the shield's group show the S only on the NE row.
    const Case cases[] = {
        {"pin 1 reaches 3 and 6",
         "024002004008010020040080100",
         {"NE    1     2    3    4    5    6    7    8    S", "      |     |    |    |    |    |    |    |    |",
          "FE    36    2    3    4    5    6    7    8    S"}},
        {"group 00c is pins 3 and 4",
         "00c002004008010020040080100",
         {"NE    1     2    3    4    5    6    7    8    S", "      |     |    |    |    |    |    |    |    |",
          "FE    34    2    3    4    5    6    7    8    S"}},
        {"no shield",
         "001002004008010020040080000",
         {"NE    1    2    3    4    5    6    7    8" + none + " ",
          "      |    |    |    |    |    |    |    |" + none + " ",
          "FE    1    2    3    4    5    6    7    8" + none + " "}},
        {"a shield mask above the pins",
         "001002004008010020040080e00",
         {"NE    1    2    3    4    5    6    7    8    S",
          "      |    |    |    |    |    |    |    |" + none + " ",
          "FE    1    2    3    4    5    6    7    8" + none + " "}},
        // Three characters, one of them not hexadecimal: the rest of the map counts 0.
        {"short map",
         "0z1",
         {"NE    1    2    3    4    5    6    7    8" + none + " ", "      |" + std::string(8 * 5, ' '),
          "FE    1" + std::string(8 * 5, ' ')}},
    };
    // Numbers each case's From: W1, W2, and so on.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = ExportOne(WireTest("W" + std::to_string(++n), c.data, copperCable));
        const std::size_t at = Find(lines, "NE");
        ASSERT_LT(at + 2, lines.size());
        // The wiremap title sits two lines above the grid, and the grid is the three lines
        // starting at "NE".
        EXPECT_EQ(lines[at - 2], "<405>: <135>");
        for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(lines[at + r], c.rows[r]) << r;
    }
}

TEST_F(DetailedTextTest, TheSplitPairNoteNamesTheCountsTwoPairsCentred)
{
    const std::string straight = "001002004008010020040080100";
    struct Case {
        std::string data;
        bool cable;
        std::string note;
    };
    // A ":n" suffix from 1 to 6 names the six pairings of the four pairs in order, from 12-36 to
    // 45-78. The values 7, a non-digit or no suffix leave a line of 37 blanks. Without a cable the
    // note shows "-" in place of pair names. The leading blanks shrink as the note grows: an
    // 11-character note takes 31 blanks and a 7-character one takes 33.
    const Case cases[] = {
        {straight + ":1", true, std::string(31, ' ') + "<100> 12-36"},
        {straight + ":2", true, std::string(31, ' ') + "<100> 12-45"},
        {straight + ":3", true, std::string(31, ' ') + "<100> 12-78"},
        {straight + ":4", true, std::string(31, ' ') + "<100> 36-45"},
        {straight + ":5", true, std::string(31, ' ') + "<100> 36-78"},
        {straight + ":6", true, std::string(31, ' ') + "<100> 45-78"},
        {straight + ":7", true, std::string(37, ' ')},
        {straight + ":x", true, std::string(37, ' ')},
        {straight, true, std::string(37, ' ')},
        {straight + ":1", false, std::string(33, ' ') + "<100> -"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data + (c.cable ? "" : " without a cable"));
        const std::string from = "W" + std::to_string(++n);
        const std::vector<std::string> lines = ExportOne(WireTest(from, c.data, c.cable ? copperCable : ""));
        const std::size_t at = Find(lines, "NE");
        // After the grid comes a blank line, then the note line, then two blank lines.
        ASSERT_LT(at + 6, lines.size());
        EXPECT_EQ(lines[at + 3], "");
        EXPECT_EQ(lines[at + 4], c.note);
        EXPECT_EQ(lines[at + 5], "");
        EXPECT_EQ(lines[at + 6], "");  // the line that is not counted
    }
}

// --- the pair data ---------------------------------------------------------------------------------

TEST_F(DetailedTextTest, TheDelayLineKeepsTheTestersVerdictAtItsLimitAndItsNoteGivesTheSpreadOfThePairsMeasured)
{
    struct Case {
        const char* name;
        std::string cable;
        std::vector<std::pair<const char*, const char*>> delays;  // pair, ns
        const char* headings;
        const char* line;
        const char* note;
    };
    // The note gives the longest delay minus the shortest, followed by the pairs that hold them.
    // For example, 262 - 250 = 12.0 with 36 longest and 12 shortest, and 555 - 300 = 255.0. An
    // unknown cable heads only the measured pairs, while the copper cable heads all four.
    const Case cases[] = {
        {"two pairs",
         unknownCable,
         {{"12", "250"}, {"36", "262"}},
         "|12(<528>)|36(<528>)",
         "<479>|250<482>|262<482>|< 555<482>|<135>",
         "<216>|12.0<482> (<415> 36 <487> 12)"},
        {"equal delays",
         copperCable,
         {{"12", "255"}, {"36", "255"}, {"45", "255"}, {"78", "255"}},
         "|12(<528>)|36(<528>)|45(<528>)|78(<528>)",
         "<479>|255<482>|255<482>|255<482>|255<482>|< 555<482>|<135>",
         "<216>|0.0<482>"},
        // The rows say passed at the cable's limit of 555 ns: the tester's verdict holds.
        {"at the limit",
         copperCable,
         {{"12", "555"}, {"36", "300"}},
         "|12(<528>)|36(<528>)|45(<528>)|78(<528>)",
         "<479>|555<482>|300<482>|< 555<482>|<135>",
         "<216>|255.0<482> (<415> 12 <487> 36)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = "D" + std::to_string(++n);
        std::vector<CResultRecord> rows;
        // Each row holds the pair, its delay in ns and "555", which the delay line shows as the
        // limit.
        for (const auto& [pair, ns] : c.delays) rows.push_back(ResultsRow("P", {pair, ns, "555", "0", "50"}));
        const std::vector<std::string> lines =
            ExportOne(AddTest(TestRow(jobKey, from, "AU", "D:", "P", c.cable), "", "", {{ids::kSubTestDelay, "P", rows}}));
        // The pair data block is found by its title indented by 34 blanks. The lines after it are
        // the pair headings, the column titles, the delay line, its note and a blank line.
        const std::size_t title = Find(lines, std::string(34, ' ') + "<489>");
        ASSERT_LT(title + 5, lines.size());
        EXPECT_EQ(Cells(lines[title + 1]), c.headings);
        EXPECT_EQ(Cells(lines[title + 2]), "<465>|<418>|<416>");
        EXPECT_EQ(Cells(lines[title + 3]), c.line);
        EXPECT_EQ(Cells(lines[title + 4]), c.note);
        EXPECT_EQ(lines[title + 5], "");
    }
}

TEST_F(DetailedTextTest, ATestWithoutACableHasBlankPairHeadingsAndNoPairValues)
{
    // noCable is a fixture test stored without a cable, so no pair names are known.
    const std::vector<std::string> lines = ExportOne(noCable);
    const std::size_t title = Find(lines, std::string(34, ' ') + "<489>");
    ASSERT_LT(title + 4, lines.size());
    EXPECT_EQ(Cells(lines[title + 1]), "");
    EXPECT_EQ(Cells(lines[title + 2]), "<465>|<418>|<416>");
    // A test of the length alone shows no limit; its verdict is the test's.
    EXPECT_EQ(Cells(lines[title + 3]), "<208>|<528>|<135>");
    EXPECT_EQ(lines[title + 4], "");
}

TEST_F(DetailedTextTest, FibreTestsHaveNoPairData)
{
    // A diagnostic fibre test that carries a length row still gets no pair data block.
    const std::string diagnostic =
        AddTest(TestRow(jobKey, "G1", "G", "L:", "P", fibreCable), "", "",
                {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "50.0", "90"})}}});
    for (const std::string& key : {fibreB, fibreFI, diagnostic}) {
        const std::vector<std::string> lines = ExportOne(key);
        // Find answering the line count means the pair data title never appears.
        EXPECT_EQ(Find(lines, std::string(34, ' ') + "<489>"), lines.size()) << key;
    }
}

// --- fibre -----------------------------------------------------------------------------------------

TEST_F(DetailedTextTest, AFibreLossLineReadsItsLossInTenthsAndItsHeadingsAsStoredOrByNumber)
{
    struct Case {
        const char* name;
        const char* type;
        StringId subTest;
        std::vector<std::string> names;  // ColName0 to ColName3
        CResultRecord row;
        std::string title, heading, line;
    };
    const std::string sep = kSeparator;
    // The stored loss is in tenths, so 125 prints as 12.50 and -125 as -12.50. Headings stored as
    // text print as they are, numbers print as their strings, and "0" leaves the heading blank.
    // The second row's last field, 3, gives a different unit string from the first row's 0.
    const Case cases[] = {
        {"names as the tester stores them",
         "B",
         ids::kSubTestFiberAutotest,
         {"Wavelength", "Mode", "Loss", "Limit"},
         ResultsRow("P", {"850", "", "125", "3.0", "", "0"}),
         "<522>: <135>",
         "Wavelength" + sep + "Mode" + sep + "Loss" + sep + "Limit" + sep + "<416>",
         "850<527>" + sep + sep + "12.50<481>" + sep + "3.0<481>" + sep + "<135>"},
        {"names by number, power mode, no limit",
         "G",
         ids::kSubTestFiberDiagnostic,
         {"527", "32782", "481", "0"},
         ResultsRow("X", {"<528>", "<32782>", "-125", "<528>", "", "3"}),
         "<531>: <135>",
         "<527>" + sep + "<32782>" + sep + "<481>" + sep + sep + "<416>",
         "<528>" + sep + "<32782>" + sep + "-12.50<451>" + sep + "<528>" + sep + "<528>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = "F" + std::to_string(++n);
        CResultRecord row = c.row;
        // The column names are written to every second field, starting at ResColName0.
        for (std::size_t i = 0; i < c.names.size(); ++i) row[rec::ResColName0 + 2 * i] = c.names[i];
        const std::vector<std::string> lines = ExportOne(
            AddTest(TestRow(jobKey, from, c.type, "B:", "P", fibreCable), "", "", {{c.subTest, "P", {row}}}));
        const std::size_t title = Find(lines, c.title);
        ASSERT_LT(title + 3, lines.size());
        EXPECT_EQ(lines[title + 1], "");
        EXPECT_EQ(lines[title + 2], c.heading);
        EXPECT_EQ(lines[title + 3], c.line);
    }
}

TEST_F(DetailedTextTest, AFibreEventTestWritesItsEventTableLastEventFirst)
{
    // The event table is found by its title line. The line after the title is skipped, and the
    // next line holds the column headings.
    const std::vector<std::string> lines = ExportOne(fibreFI);
    const std::size_t title = Find(lines, "<507>: <134>");
    ASSERT_LT(title + 6, lines.size());
    EXPECT_EQ(Cells(lines[title + 2]), "Col0|Col1|Col2|Col3|Col4|Col5");
    // The event on this line is listed before the one two lines further down, which checks the
    // last-event-first order.
    EXPECT_EQ(Cells(lines[title + 3]), "850|<134>|3.10<481>|2.60<481>|-0.50<481>|Loss");
    EXPECT_EQ(Cells(lines[title + 5]), "850|<135>|1.20<481>|2.60<481>|1.40<481>|Loss");
    EXPECT_EQ(lines[title + 6], "");
}

// --- pages -----------------------------------------------------------------------------------------

TEST_F(DetailedTextTest, FormFeedsFallBetweenSectionsOnceFiftyLinesAreCounted)
{
    // With the summary, the autotest's first page fills with its return loss table, and the
    // crossed test, begun on the second page at line 42, runs whole past line 50 through its
    // fixed sections before the page breaks.
    ScopeTests({autotest, crossed});
    // The summary is on here; the comment above explains how it moves the page breaks.
    const std::string text = Export(ReportKind::Detailed, true);
    ASSERT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
    const std::size_t first = text.find('\f'), second = text.find('\f', first + 1);
    // Each form feed comes straight after a CRLF pair and straight before the next section's title
    // line.
    EXPECT_EQ(text.substr(first - 4, 4), "\r\n\r\n");
    EXPECT_EQ(text.substr(first + 1, 16), "\r\n<212>: <135>\r\n");
    EXPECT_EQ(text.substr(second - 4, 4), "\r\n\r\n");
    EXPECT_EQ(text.substr(second + 1, 16), "\r\n<211>: <134>\r\n");
    // The page between the two breaks holds the crossed test's wiremap title.
    const std::vector<std::string> page = Lines(text.substr(first + 1, second - first - 1));
    EXPECT_NE(std::find(page.begin(), page.end(), "<405>: <134>"), page.end());
}

}  // namespace
