// The CSV export over the report fixture folder: the walk, the identity cells, the sections and
// the file's failures, read back as CSV (our own splitter for cells, Python's csv module, strict,
// for the syntax) and by dos2unix.
#include "reports/CSVReport.h"

#include <gtest/gtest.h>

#include "ExportText.h"
#include "SimulatorUpload.h"

#include <fstream>
#include <sstream>

#include "core/LanguageFile.h"
#include "database/ProgramGlobals.h"
#include "support/FakeReportWindows.h"
#include "support/ReportFolder.h"

namespace {

class CsvExportTest : public testing::Test, public ReportFolder {
protected:
    CsvExportTest()
    {
        // A four-pair cable as the tester stores one: pairs by their pins, a skew limit.
        tCable = AddCable("CAT6 LINK", "TIA CAT6 CH UTP", "T", {"1,2", "3,6", "5,4", "7,8"}, "10", "2500");
        CCableRecord cable{};
        EXPECT_TRUE(doc.Tables().Get<UCable>().ReadRecord(cable, tCable));
        cable[rec::CabSkewLimit] = "45";
        EXPECT_EQ(doc.Tests().SaveCable(cable, tCable), tCable);
    }

    // Exports the current job's scope to `file` in the folder and answers its bytes.
    std::string Export(int units = UNITS_METERS, const std::string& file = "out.csv",
                       CodePage cp = CodePage::Cp1252)
    {
        path = dir.Path(file);
        CCSVReport report(Context(units), path, cp, &windows);
        ran = report.Run();
        return ReadFileText(path);
    }

    // The row of the test whose From is `from`, as cells.
    std::vector<std::string> RowOf(const std::string& text, const std::string& from)
    {
        for (const std::string& line : Lines(text)) {
            std::vector<std::string> cells = CsvCells(line);
            if (cells.size() > 1 && cells[1] == from) return cells;
        }
        ADD_FAILURE() << "no row of " << from;
        return {};
    }

    // Exports one test of the copper cable alone.
    std::vector<std::string> ExportOne(const CTestRecord& test, const std::string& wiremap,
                                       const std::vector<SubTestRows>& subTests, int units = UNITS_METERS)
    {
        const std::string key = AddTest(test, wiremap, "P", subTests);
        MakeCurrent(jobKey);
        ScopeTests({key});
        return RowOf(Export(units), test[rec::TestFrom]);
    }

    CTestRecord TTest(const std::string& from, const std::string& tests)
    {
        return TestRow(jobKey, from, "AU", tests, "P", tCable);
    }

    std::string tCable;
    FakeReportWindows windows;
    std::string path;
    bool ran = false;
};

// --- the walk ----------------------------------------------------------------------------------------

TEST_F(CsvExportTest, WritesTheJobsTestsInKeyOrderUnderTheHeader)
{
    ScopeAll();
    doc.Views().SetTestCount(8);
    const std::string text = Export();
    ASSERT_TRUE(ran);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 9u);  // the header and eight tests
    std::vector<std::string> froms;
    for (std::size_t i = 1; i < lines.size(); ++i) froms.push_back(CsvCells(lines[i])[1]);
    // KeyNo order; the other job's tests, whose keys lie between these, are not there.
    EXPECT_EQ(froms, (std::vector<std::string>{"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08"}));

    ASSERT_EQ(windows.progress.size(), 1u);
    EXPECT_EQ(windows.progress[0].caption, ids::kExportCaption);
    EXPECT_EQ(windows.progress[0].upper, 8);
    EXPECT_EQ(windows.progress[0].messages.front(), "<457>");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<458>");
    EXPECT_EQ(ui.messages[0].flags & mb::kIconMask, mb::kIconInformation);

    // The header: 255 titles, as many as a full row has cells, first and last as designed.
    const std::vector<std::string> header = CsvCells(lines[0]);
    ASSERT_EQ(header.size(), 255u);
    EXPECT_EQ(header[0], "<416>");
    EXPECT_EQ(header[6], "<169>");
    EXPECT_EQ(header[32], "<31941>");  // the skew's pairs of the longest and the shortest delay
    EXPECT_EQ(header[33], "<31942>");
    EXPECT_EQ(header[11], "<3>/<563> <416>");
    EXPECT_EQ(header[12], "<3> NE/<525>");
    EXPECT_EQ(header[56], "Pr 78/Pr Cx NE <417>");
    EXPECT_EQ(header[68], "Pr 78/Pr Cx FE <417>");
    EXPECT_EQ(header[254], "Pr 12 <419>");
}

TEST_F(CsvExportTest, TheJobMatchesTheFileWrittenByHand)
{
    // A test whose pairs reach their slots, after the fixture's: a wiremap, NVP, length, delay
    // with skew, and a value at one end of return loss, NEXT, ELFEXT and power-sum FEXT.
    CTestRecord a09 = TTest("A09", "W:L:D:RL:N:FE:PF:");
    a09[rec::TestNVP0] = "69";
    a09[rec::TestNVP3] = "70";
    AddTest(a09, "001002004008010020040080100", "P",
            {{ids::kSubTestLength, "P", {ResultsRow("P", {"7,8", "12.5", "90"}), ResultsRow("P", {"1,2", "13.0", "90"})}},
             {ids::kSubTestDelay, "P",
              {ResultsRow("P", {"7,8", "510", "555"}), ResultsRow("P", {"3,6", "498", "555"}),
               ResultsRow("P", {"1,2", "505", "555"})}},
             {ids::kSubTestReturnLoss, "P", {ResultsRow("P", {"3,6", "FE", "18.1", "100000", "10.0"})}},
             {ids::kSubTestNext, "P", {ResultsRow("P", {"7,8-3,6", "FE", "30.1", "250000", "35.6"})}},
             {ids::kSubTestElfext, "P", {ResultsRow("P", {"3,6-7,8", "NE", "27.5", "100000", "23.3"})}},
             {ids::kSubTestPsFext, "P",
              {ResultsRow("P", {"7,8", "NE", "25.4", "100000", "20.0"}),
               ResultsRow("P", {"1,2", "FE", "9.9", "100000", "20.0"})}}});
    MakeCurrent(jobKey);
    ScopeAll();
    doc.Views().SetTestCount(9);
    // The file is all ASCII: byte for byte the same in either code page, with no byte-order mark.
    for (const CodePage cp : {CodePage::Cp1252, CodePage::Cp932})
        for (const char* locale : {"C", kCommaLocale}) {
            SCOPED_TRACE(locale);
            ScopedLocale scoped(locale);
            EXPECT_EQ(Export(UNITS_METERS, "out.csv", cp), ReadFileText(SourceDir() + "/tests/fixtures/reports/csv-export.csv"));
        }
}

TEST_F(CsvExportTest, PythonsCsvReadsOneCellPerTitleForEachKindOfCable)
{
    // Kinds: "T" (the autotest), "C" (coax), "F" (fibre of kind B, no FI section: seven N/A;
    // FI with one usable row; with two), another kind (the unknown-type cable is "T", so a
    // test without cable), and a "T" test without attenuation.
    const std::string fiOne = AddTest(TestRow(jobKey, "F1", "FI", "FI:", "P", fibreCable), "", "",
                                      {{ids::kSubTestFiber, "P",
                                        {ResultsRow("P", {"850", "P", "1.20", "2.60", "Loss"}),
                                         ResultsRow("X", {"1300", "P", "0.90", "2.00", "Loss"})}}});
    const std::string fiTwo = AddTest(TestRow(jobKey, "F2", "FI", "FI:", "P", fibreCable), "", "",
                                      {{ids::kSubTestFiber, "P",
                                        {ResultsRow("P", {"850", "P", "1.20", "2.60", "Loss"}),
                                         ResultsRow("x", {"1300", "P", "0.90", "2.00", "Loss"})}}});
    const std::string noT = AddTest(TTest("NOT", "RL:AC:"), "", "",
                                    {{ids::kSubTestAcr, "P", {ResultsRow("P", {"7,8", "NE", "16.1", "100000", "12.0"})}}});
    MakeCurrent(jobKey);
    ScopeTests({autotest, coax, fibreB, fiOne, fiTwo, noCable, noT});
    const std::string text = Export();

    const std::string script = R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp1252'), strict=True))
print(' '.join(str(len(r)) for r in rows))
print(rows[-1][93] + '|' + rows[-1][94])
)PY";
    WriteFileText(dir.Path("count.py"), script);
    std::string out;
    ASSERT_EQ(RunCommand("python3 " + dir.Path("count.py") + " " + path, &out), 0) << out;
    // Header; A01 T; A03 C; A04 F without FI; A08 no cable; F1 one usable row; F2 two; NOT,
    // whose ACR still starts in its own column.
    EXPECT_EQ(out, "255 255 93 18 11 18 24 255\nP|16.1<481> <450> 100.00 <422>\n");

    std::string info;
    ASSERT_EQ(RunCommand("dos2unix --info=dumb " + path, &info), 0);
    // Eight CR LF line ends, no LF or CR alone, no byte-order mark.
    std::istringstream fields(info);
    std::string dos, unix, mac, bom;
    fields >> dos >> unix >> mac >> bom;
    EXPECT_EQ(dos + " " + unix + " " + mac + " " + bom, "8 0 0 no_bom") << info;
}

// The header in each language as Python's csv module reads it: one title for each cell of a
// full row, the identity's titles as the labels give them, the operator's without the colon
// and blank that its printed label carries before the name.
TEST_F(CsvExportTest, TheHeaderHasATitleForEachCellOfAFullRowInEveryLanguage)
{
    const struct {
        const char* file;
        CodePage cp;
        const char* encoding;
        const char* operatorTitle;  // written from the language files' label 182 by hand
    } languages[] = {
        {"drvnenu", CodePage::Cp1252, "cp1252", "Operator"},
        {"drvnfra", CodePage::Cp1252, "cp1252", "Op\xC3\xA9rateur"},
        {"drvndeu", CodePage::Cp1252, "cp1252", "Pr\xC3\xBC" "fer"},
        {"drvnjap", CodePage::Cp932, "cp932", "\xE3\x82\xAA\xE3\x83\x9A\xE3\x83\xAC\xE3\x83\xBC\xE3\x82\xBF"},
    };
    const std::string script = R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding=sys.argv[2]), strict=True))
print(' '.join(str(len(r)) for r in rows))
print('|'.join(rows[0][:11]))
)PY";
    WriteFileText(dir.Path("titles.py"), script);
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/" + language.file + ".lng");
        ASSERT_TRUE(file.ok()) << file.status().message();
        // The fixture keeps its own sub-test names and catalogue.
        for (const auto& [id, text] : file.value().Strings())
            if (id > ids::kSubTestNameLast && (id < ids::kCableTypeFirst || id > ids::kCableTypeLast)) strings.texts[id] = text;
        MakeCurrent(jobKey);
        ScopeTests({autotest, crossed});
        Export(UNITS_METERS, "titles.csv", language.cp);
        std::string out;
        ASSERT_EQ(RunCommand("python3 " + dir.Path("titles.py") + " " + path + " " + language.encoding, &out), 0) << out;
        std::string titles;
        for (StringId id : {ids::kColFiberResult, ids::kCsvFrom, ids::kGridHeaderTo, ids::kGridHeaderDate,
                            ids::kGridHeaderTime})
            titles += strings.texts[id] + "|";
        titles += std::string(language.operatorTitle) + "|";
        for (StringId id : {ids::kCsvCompany, ids::kReportContractor, ids::kReportCable, ids::kReportStandard})
            titles += strings.texts[id] + "|";
        titles += strings.texts[ids::kCsvFrequencyRange];
        EXPECT_EQ(out, "255 255 255\n" + titles + "\n");
    }
}

TEST_F(CsvExportTest, LibreOfficeReadsTheColumnsAndTheTextsInTheCodePage)
{
    CTestRecord texts = TTest("B\xC3\xBCro 1", "");
    texts[rec::TestTo] = "Z\xC3\xBCrich";
    texts[rec::TestOperator] = "O\"Brien, J";
    const std::string textsKey = AddTest(texts, "", "", {});
    MakeCurrent(jobKey);
    ScopeTests({autotest, coax, textsKey});
    Export();

    // Read as cp1252 (charset 1), written back tab-separated in UTF-8 (76). Calc pads every
    // row to the widest, so a row's width is where its last cell stands.
    const std::string out = dir.Path("lo");
    std::string log;
    ASSERT_EQ(RunCommand("HOME=" + dir.Path("") + " soffice --headless --norestore --infilter=\"CSV:44,34,1,1\" "
                             "--convert-to \"csv:Text - txt - csv (StarCalc):9,34,76,1\" --outdir " + out + " " + path,
                         &log),
              0)
        << log;
    std::string text = ReadFileText(out + "/out.csv");
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(CsvCells(line, '\t'));
        at = end + 1;
    }
    ASSERT_EQ(rows.size(), 4u) << text;
    const auto width = [](const std::vector<std::string>& row) {
        std::size_t n = row.size();
        while (n > 0 && row[n - 1].empty()) --n;
        return n;
    };
    EXPECT_EQ(rows[0].size(), 255u);  // the header: no empty field after its last title
    EXPECT_EQ(width(rows[1]), 255u);  // the autotest
    EXPECT_EQ(width(rows[2]), 93u);   // coax
    EXPECT_EQ(width(rows[3]), 255u);
    EXPECT_EQ(rows[3][1], "B\xC3\xBCro 1");
    EXPECT_EQ(rows[3][2], "Z\xC3\xBCrich");
    EXPECT_EQ(rows[3][5], "O\"Brien, J");
}

TEST_F(CsvExportTest, SelectedTestsKeepKeyOrderAndCancelKeepsTheRowsWritten)
{
    ScopeTests({unknownType, crossed});
    EXPECT_EQ(Lines(Export()).size(), 3u);
    const std::string text = ReadFileText(path);
    EXPECT_LT(text.find("\"A02\""), text.find("\"A06\""));

    ScopeAll();
    doc.Views().SetTestCount(8);
    windows.cancelAfterChecks = 2;
    const std::vector<std::string> lines = Lines(Export());
    ASSERT_EQ(lines.size(), 3u);  // the header and two rows
    EXPECT_EQ(CsvCells(lines[2])[1], "A02");
    EXPECT_EQ(ui.messages.back().text, "<458>");
}

TEST_F(CsvExportTest, AScopeWithoutTheJobsTestsLeavesAnEmptyFileReplacingALongerOne)
{
    WriteFileText(dir.Path("out.csv"), std::string(5000, 'x'));
    ScopeTests({otherTests[0]});
    EXPECT_EQ(Export(), "");
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.messages.back().text, "<458>");
}

TEST_F(CsvExportTest, AFileThatCannotBeWrittenIsReportedNotCompleted)
{
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {{"missing folder", dir.Path("none/out.csv")}, {"full disk", "/dev/full"}};
    ScopeAll();
    doc.Views().SetTestCount(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.lists.clear();
        CCSVReport report(Context(), c.path, CodePage::Cp1252, &windows);
        EXPECT_FALSE(report.Run());
        EXPECT_TRUE(ui.messages.empty());  // no closing notice
        ASSERT_EQ(ui.lists.size(), 1u);
        EXPECT_NE(ui.lists[0].second[0].find("<740>"), std::string::npos);
        EXPECT_NE(ui.lists[0].second[0].find("CSVReport"), std::string::npos);
    }
    EXPECT_FALSE(std::ifstream(dir.Path("none/out.csv")).good());
}

// Names a tester sent in 8-bit text come out in the file as the bytes it sent.
TEST_F(CsvExportTest, NamesFromTheTesterAreWrittenAsItSentThem)
{
    const std::string site = UploadSimulatorJob(
        *this, {{"T1", "B\xFCro 5"}, {"T2", "Ni\xF1o \x81"}, {"T3", "Stra\xDF" "e"}});
    ASSERT_FALSE(site.empty());
    MakeCurrent(site);
    ScopeAll();
    doc.Views().SetTestCount(3);
    const std::string text = Export();
    for (const char* from : {"B\xFCro 5", "Ni\xF1o \x81", "Stra\xDF" "e"})
        EXPECT_NE(text.find(std::string(",\"") + from + "\","), std::string::npos) << from << "\n" << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
}

TEST_F(CsvExportTest, ACharacterTheCodePageLacksMakesTheWholeFileUtf8BehindAByteOrderMark)
{
    // A label may hold what a table could not; the From title is "Łodz", met before the row's
    // "Büro", which cp1252 would have held.
    strings.texts[ids::kCsvFrom] = "\xC5\x81odz";
    CTestRecord test = TTest("A", "");
    test[rec::TestTo] = "B\xC3\xBCro";
    ScopeTests({AddTest(test, "", "", {})});
    const std::string text = Export();
    const std::string start = "\xEF\xBB\xBF<416>,\xC5\x81odz,<435>,";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find("\"B\xC3\xBCro\""), std::string::npos);
    EXPECT_EQ(text.find('?'), std::string::npos);
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 1), std::string::npos) << "one mark, at the start";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<458>");
}

// --- the identity cells ----------------------------------------------------------------------------

TEST_F(CsvExportTest, IdentityCellsAsStoredAndQuotedSafely)
{
    struct Case {
        const char* name;
        void (*change)(CTestRecord&, const std::string& tCable);
        std::string expected;  // the row's text up to its twelfth cell
    };
    const Case cases[] = {
        {"tester L, company empty",
         [](CTestRecord& t, const std::string&) {
             t[rec::TestModel] = "";
             t[rec::TestTesterType] = "L";
             t[rec::TestNESerialNo] = "123";
             t[rec::TestFESerialNo] = "456";
         },
         "\"P\",\"ID\",,20240305,10:D:00,\"Ann\",,\"TORVIK PRO [123/456]\",\"CAT6 LINK\",\"TIA-568-B.2-1\","
         "1-250 <236>"},
        {"tester C, a company",
         [](CTestRecord& t, const std::string&) {
             t[rec::TestModel] = "";
             t[rec::TestCompany] = "Acme";
         },
         "\"P\",\"ID\",,20240305,10:D:00,\"Ann\",\"Acme\",\"QUORVEX [NE1/]\",\"CAT6 LINK\",\"TIA-568-B.2-1\","
         "1-250 <236>"},
        {"another tester, a quote and comma in the operator",
         [](CTestRecord& t, const std::string&) {
             t[rec::TestModel] = "";
             t[rec::TestTesterType] = "Z";
             t[rec::TestOperator] = "O\"Brien, J";
         },
         "\"P\",\"ID\",,20240305,10:D:00,\"O\"\"Brien, J\",,\"<528> [NE1/]\",\"CAT6 LINK\",\"TIA-568-B.2-1\","
         "1-250 <236>"},
        {"a cable key of no cable",
         [](CTestRecord& t, const std::string&) { t[rec::TestCableKey] = "9999999"; },
         "\"P\",\"ID\",,20240305,10:D:00,\"Ann\",,\"QX2426 [NE1/]\",,,<528>\r\n"},
        {"no cable key",
         [](CTestRecord& t, const std::string&) { t[rec::TestCableKey] = ""; },
         "\"P\",\"ID\",,20240305,10:D:00,\"Ann\",,\"QX2426 [NE1/]\",,,<528>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestRecord test = TTest("ID", "");
        c.change(test, tCable);
        const std::string key = AddTest(test, "", "", {});
        MakeCurrent(jobKey);
        ScopeTests({key});
        const std::vector<std::string> lines = Lines(Export());
        ASSERT_GE(lines.size(), 2u);
        const std::string row = lines[1] + "\r\n";
        EXPECT_EQ(row.substr(0, c.expected.size()), c.expected);
        doc.Tests().DeleteTest(key);
    }
}

// --- the sections ----------------------------------------------------------------------------------

// The columns of the header, counted from 0.
constexpr std::size_t kWiremap = 11, kNvp = 14, kLength = 18, kDelay = 24, kSkew = 30, kImpedance = 35,
                      kCapacitance = 47, kH = 53, kReturnLoss = 55, kAttenuation = 80, kAcr = 93, kNext = 143,
                      kElfext = 205, kPsFext = 242;

TEST_F(CsvExportTest, SectionsPutEachValueUnderItsTitle)
{
    CTestRecord test = TTest("S1", "W:L:D:IM:C:H:RL:T:AC:N:FE:PF:");
    test[rec::TestNVP0] = "69";
    test[rec::TestNVP3] = "70";
    const std::vector<std::string> row = ExportOne(
        test, "001002004008010020040080100",
        {{ids::kSubTestLength, "P", {ResultsRow("P", {"7,8", "12.5", "90"}), ResultsRow("X", {"3,6", "99", "90"})}},
         {ids::kSubTestDelay, "P",
          {ResultsRow("P", {"7,8", "510", "555"}), ResultsRow("P", {"3,6", "498", "555"}),
           ResultsRow("P", {"1,2", "505", "555"})}},
         {ids::kSubTestImpedance, "P", {ResultsRow("P", {"9,9", "100", "85", "115"})}},
         {ids::kSubTestCapacitance, "f", {ResultsRow("f", {"1,2", "52", "56"})}},
         {ids::kSubTestH, "P", {ResultsRow("X", {"35.5"}), ResultsRow("P", {"1"})}},
         {ids::kSubTestReturnLoss, "P",
          {ResultsRow("P", {"3,6", "FE", "18.1", "100000", "10.0"}), ResultsRow("x", {"9,9", "NE", "1", "1", "1"})}},
         {ids::kSubTestAttenuation, "P",
          {ResultsRow("P", {"7,8", "", "20.0", "100000", "23.5"}), ResultsRow("P", {"3,6", "FE", "9", "9", "9"})}},
         {ids::kSubTestNext, "P", {ResultsRow("P", {"7,8-3,6", "FE", "30.1", "250000", "35.6"})}},
         {ids::kSubTestElfext, "P", {ResultsRow("P", {"3,6-7,8", "NE", "27.5", "100000", "23.3"})}},
         {ids::kSubTestPsFext, "P", {ResultsRow("P", {"7,8", "FE", "25.4", "100000", "20.0"})}}});
    ASSERT_EQ(row.size(), 255u);
    const auto at = [&](std::size_t first, std::size_t n) {
        return std::vector<std::string>(row.begin() + static_cast<long>(first), row.begin() + static_cast<long>(first + n));
    };
    using V = std::vector<std::string>;
    // A straight map; group "004" is pin 3 (read as hexadecimal).
    EXPECT_EQ(at(kWiremap, 3), (V{"P", "12345678S", "12345678S"}));
    // Pairs 1,2 3,6 5,4 7,8: every slot's NVP as stored.
    EXPECT_EQ(at(kNvp, 4), (V{"69", "", "", "70"}));
    // The "X" row is skipped: its pair stays N/A.
    EXPECT_EQ(at(kLength, 6), (V{"P", "< 90 <519>", "12.5 <519>", "<528>", "<528>", "<528>"}));
    EXPECT_EQ(at(kDelay, 6), (V{"P", "555 <482>", "510 <482>", "498 <482>", "<528>", "505 <482>"}));
    EXPECT_EQ(at(kSkew, 5), (V{"P", "< 45 <482>", "78", "36", "12.0 <482>"}));
    // An unknown pair is in no slot, but sets the result and limit.
    EXPECT_EQ(at(kImpedance, 6), (V{"P", "85-115 <425>", "<528>", "<528>", "<528>", "<528>"}));
    EXPECT_EQ(at(kCapacitance, 6), (V{"f", "< 56.00 <483>/<519>", "<528>", "<528>", "<528>", "52.00 <483>/<519>"}));
    // H takes the first row, even one marked "X".
    EXPECT_EQ(at(kH, 2), (V{"X", "35.5<481>"}));
    // The far end's "Pr 36" group; the unknown pair's row ("x" is used) sets only the result.
    EXPECT_EQ(row[kReturnLoss], "P");
    EXPECT_EQ(at(kReturnLoss + 1 + 3 * 5, 3),
              (V{"18.1<481> <450> 100.00 <422>", "> 10.0<481>", "8.1<481>"}));
    EXPECT_EQ(row[kReturnLoss + 1 + 3 * 1], "<528>");
    // Attenuation: margin limit - value; the far-end row is not written.
    EXPECT_EQ(at(kAttenuation, 4), (V{"P", "20.0<481> <450> 100.00 <422>", "< 23.5<481>", "3.5<481>"}));
    EXPECT_EQ(at(kAttenuation + 4, 9), V(9, "<528>"));
    // ACR absent: its own columns of N/A.
    EXPECT_EQ(at(kAcr, 25), V(25, "<528>"));
    // NEXT 7,8-3,6 at the far end: slot 6; margin absolute.
    EXPECT_EQ(at(kNext + 1 + 3 * 6, 3), (V{"30.1<481> <450> 250.00 <422>", "> 35.6<481>", "5.5<481>"}));
    // ELFEXT 3,6-7,8 in slot 3.
    EXPECT_EQ(at(kElfext + 1 + 3 * 3, 3), (V{"27.5<481> <450> 100.00 <422>", "> 23.3<481>", "4.2<481>"}));
    // PSFEXT's far-end row is not written: only its result.
    EXPECT_EQ(at(kPsFext, 13), (V{"P", "<528>", "<528>", "<528>", "<528>", "<528>", "<528>", "<528>", "<528>",
                                  "<528>", "<528>", "<528>", "<528>"}));
}

TEST_F(CsvExportTest, FeetAndACommaLocaleChangeOnlyTheUnitsShown)
{
    const std::string key = AddTest(TTest("U1", "L:C:D:"), "", "",
                                    {{ids::kSubTestLength, "P",
                                      {ResultsRow("P", {"7,8", "12.5", "90"}), ResultsRow("P", {"1,2", "<1.0", "90"})}},
                                     {ids::kSubTestCapacitance, "P", {ResultsRow("P", {"1,2", "52", "56"})}},
                                     {ids::kSubTestDelay, "P", {ResultsRow("P", {"7,8", "510.5", "555"})}}});
    MakeCurrent(jobKey);
    ScopeTests({key});
    for (const char* locale : {"C", kCommaLocale}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped(locale);
        const std::vector<std::string> row = RowOf(Export(UNITS_FEET), "U1");
        ASSERT_EQ(row.size(), 255u);
        EXPECT_EQ(row[kLength + 1], "< 295.28 <480>");
        EXPECT_EQ(row[kLength + 2], "41.01 <480>");
        // Below the range: as stored, in feet as in metres, with no unit that would mislabel it.
        EXPECT_EQ(row[kLength + 5], "<1.0");
        EXPECT_EQ(row[kCapacitance + 5], "15.85 <483>/<480>");
        EXPECT_EQ(row[kSkew + 4], "0.0 <482>");
    }
}

TEST_F(CsvExportTest, TheSkewFailsWithoutALimitAndAWiremapAloneIsExported)
{
    CCableRecord cable{};
    ASSERT_TRUE(doc.Tables().Get<UCable>().ReadRecord(cable, tCable));
    cable[rec::CabSkewLimit] = "";
    ASSERT_EQ(doc.Tests().SaveCable(cable, tCable), tCable);
    const std::string delay = AddTest(TTest("D1", "D:"), "", "",
                                      {{ids::kSubTestDelay, "P",
                                        {ResultsRow("P", {"7,8", "510", "555"}), ResultsRow("P", {"3,6", "510", "555"})}}});
    // A test of the wiremap alone, stored without sub-tests; its fourth group "00c" reaches
    // pins 3 and 4.
    const std::string wiremap = AddTest(TTest("W1", "W:"), "001002004" "00c" "010020040080100", "F", {});
    MakeCurrent(jobKey);
    ScopeTests({delay, wiremap});
    const std::string text = Export();
    EXPECT_EQ(RowOf(text, "D1")[kSkew], "F");
    const std::vector<std::string> w = RowOf(text, "W1");
    EXPECT_EQ(w[kWiremap], "F");
    EXPECT_EQ(w[kWiremap + 1], "123345678S");
}

// A TORVIK PRO cable has no skew limit, only the "not available" text: its skew passes, as the
// detailed report judges it, and the limit cell says so. Its test's result, stored as the
// tester's word by an older import, is exported as the letter.
TEST_F(CsvExportTest, TheSkewPassesUnderANotAvailableLimitAndAResultWordIsExportedAsItsLetter)
{
    CCableRecord cable{};
    ASSERT_TRUE(doc.Tables().Get<UCable>().ReadRecord(cable, tCable));
    cable[rec::CabSkewLimit] = theGlobals.String(ids::kNotAvailable);
    ASSERT_EQ(doc.Tests().SaveCable(cable, tCable), tCable);
    CTestRecord test = TTest("D2", "D:");
    test[rec::TestResult] = "PASS";
    const std::string delay = AddTest(test, "", "",
                                      {{ids::kSubTestDelay, "PASS",
                                        {ResultsRow("P", {"7,8", "520", "555"}), ResultsRow("P", {"3,6", "509", "555"})}}});
    MakeCurrent(jobKey);
    ScopeTests({delay});
    const std::vector<std::string> row = RowOf(Export(), "D2");
    EXPECT_EQ(row[0], "P");
    EXPECT_EQ(row[kSkew], "P");
    EXPECT_EQ(row[kSkew + 1], theGlobals.String(ids::kNotAvailable));
    EXPECT_EQ(row[kSkew + 4], "11.0 <482>");
}

TEST(CsvSlotsTest, PairAndCombinationSlots)
{
    struct Case {
        const char* text;
        const char* end;
        int pair, combo, ordered;
    };
    const Case cases[] = {
        {"7,8", "NE", 0, -1, -1},     {"4,5", "FE", 6, -1, -1},     {"5,4", "", 2, -1, -1},
        {"1,2", "FE", 7, -1, -1},     {"12", "NE", -1, -1, -1},     {"", "FE", -1, -1, -1},
        {"7,8-3,6", "FE", -1, 6, 0},  {"5,4-1,2", "NE", -1, 5, 8},  {"3,6-7,8", "NE", -1, -1, 3},
        {"1,2-5,4", "FE", -1, -1, 11}, {"7,8-3,6 ", "NE", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + c.end);
        EXPECT_EQ(CCSVReport::GetPairIndex(c.text, c.end), c.pair);
        EXPECT_EQ(CCSVReport::GetPairComboIndex(c.text, c.end), c.combo);
        EXPECT_EQ(CCSVReport::GetOrderedPairComboIndex(c.text), c.ordered);
    }
    EXPECT_EQ(CCSVReport::FormatPairDigits("7,8"), "78");
    EXPECT_EQ(CCSVReport::FormatPairDigits("x,1"), "");
    EXPECT_EQ(CCSVReport::FormatPairDigits("7"), "7");
}

}  // namespace
