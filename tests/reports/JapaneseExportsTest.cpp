// The exports under the Japanese texts, written in cp932 as the export command chooses for
// Japanese, and read back by tools that know the code page: iconv for the text export (whose
// columns must line up on screen, where a kanji takes two columns), Python's csv module and
// LibreOffice for the CSV export. A folder of accented labels exported under Japanese holds
// characters cp932 lacks: the files are then UTF-8 behind a byte-order mark, and the same
// tools read every character back.
#include <gtest/gtest.h>

#include <memory>

#include "core/LanguageFile.h"
#include "reports/CSVReport.h"
#include "reports/TextReport.h"
#include "support/FakeReportWindows.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

class JapaneseExportsTest : public testing::Test, public ReportFolder {
protected:
    void SetUp() override
    {
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnjap.lng");
        ASSERT_TRUE(file.ok()) << file.status().message();
        japanese = std::make_unique<CLanguageFile>(std::move(file.value()));
        // The fixture keeps its own catalogue; every other text is the Japanese one.
        for (const auto& [id, text] : japanese->Strings())
            if (id < ids::kCableTypeFirst || id > ids::kCableTypeLast) strings.texts[id] = text;
        MakeCurrent(jobKey);
        ScopeAll();
        doc.Views().SetTestCount(8);
    }
    std::string Run(const std::string& command)
    {
        std::string out;
        EXPECT_EQ(RunCommand(command, &out), 0) << command << "\n" << out;
        return out;
    }

    std::unique_ptr<CLanguageFile> japanese;
    FakeReportWindows windows;
};

// Whether the text's rows line up under its headings in screen columns (a wide character takes
// two), read in `encoding`; the script prints the rows it checked.
const char* kColumnsScript = R"PY(
import re, sys, unicodedata
lines = open(sys.argv[1], encoding=sys.argv[3], newline='').read().split('\r\n')
heading = sys.argv[2]
def starts(line):
    out, col, prev_blank_run = [], 0, 2
    for ch in line:
        w = 2 if unicodedata.east_asian_width(ch) in 'WF' else 1
        if ch != ' ' and prev_blank_run >= 2:
            out.append(col)
        prev_blank_run = prev_blank_run + 1 if ch == ' ' else 0
        col += w
    return out
at = next(i for i, l in enumerate(lines) if l.startswith(heading))
columns = set(starts(lines[at]))
rows = [l for l in lines[at + 1:] if re.match(r'[A-Z]', l)]
bad = [l for l in rows if not set(starts(l)) <= columns]
print(len(rows), 'rows')
for l in bad:
    print('off the columns:', l)
sys.exit(1 if bad else 0)
)PY";

TEST_F(JapaneseExportsTest, TheTextExportReadsWholeAsCp932AndItsColumnsLineUpOnScreen)
{
    const std::string path = dir.Path("out.txt");
    RewindClock();
    CTextReport report(Context(), path, CodePage::Cp932, {ReportKind::SingleLine, true}, &windows);
    ASSERT_TRUE(report.Run());
    const std::string text = Run("iconv -f CP932 -t UTF-8 " + path);
    EXPECT_NE(text.find(japanese->String(ids::kReportTitleSingleLine)), std::string::npos) << text;

    // Under the headings' line, every row's cells start where a heading starts, counted in
    // screen columns (a wide character takes two).
    const std::string script = dir.Path("columns.py");
    WriteFileText(script, kColumnsScript);
    const std::string heading = japanese->String(ids::kReportEnd);
    const std::string out = Run("/usr/bin/python3 " + script + " " + path + " '" + heading + "' cp932");
    EXPECT_NE(out.find(" rows"), std::string::npos) << out;
    EXPECT_EQ(out.find("0 rows"), std::string::npos) << out;
}

TEST_F(JapaneseExportsTest, TheCsvExportReadsAsCp932InPythonAndInLibreOffice)
{
    const std::string path = dir.Path("out.csv");
    CCSVReport report(Context(), path, CodePage::Cp932, &windows);
    ASSERT_TRUE(report.Run());
    const std::string script = dir.Path("read.py");
    WriteFileText(script, R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp932'), strict=True))
titles = [rows[0][i] for i in (1, 2, 6, 32, 33, 34)]
sys.stdout.buffer.write(('|'.join(titles) + '|' + str(len(rows)) + '\n').encode('utf-8'))
)PY");
    // Every title in the language in use, those of the company and of the skew's cells too.
    std::string expected;
    for (StringId id : {ids::kCsvFrom, ids::kGridHeaderTo, ids::kCsvCompany, ids::kCsvSkewHigh, ids::kCsvSkewLow,
                        ids::kCsvValue})
        expected += japanese->String(id) + "|";
    EXPECT_EQ(Run("/usr/bin/python3 " + script + " " + path).substr(0, expected.size()), expected);

    // Charset 60 is Shift_JIS in LibreOffice's CSV filter; written back in UTF-8 (76).
    const std::string lo = dir.Path("lo");
    Run("HOME=" + dir.Path("") + " soffice --headless --norestore --infilter=\"CSV:44,34,60,1\" "
        "--convert-to \"csv:Text - txt - csv (StarCalc):9,34,76,1\" --outdir " + lo + " " + path);
    const std::string back = ReadFileText(lo + "/out.csv");
    EXPECT_NE(back.find("\"" + japanese->String(ids::kCsvFrom) + "\"\t\"" + japanese->String(ids::kGridHeaderTo) + "\""),
              std::string::npos)
        << back.substr(0, 200);
}

// Under Japanese a folder of accented labels is exported in UTF-8 with its byte-order mark,
// where cp932 would have written "B?RO 12": every character reads back in Python's csv module
// and in LibreOffice, and the text export's columns still line up on screen.
TEST_F(JapaneseExportsTest, AccentedLabelsUnderJapaneseAreWrittenInUtf8AndReadBackWhole)
{
    const std::string buero = "B\xC3\x9CRO 12", societe = "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale";
    CTestRecord row = TestRow(jobKey, buero, "AU", "L:", "P", copperCable);
    row[rec::TestTo] = societe;
    row[rec::TestOperator] = "Jos\xC3\xA9 Mu\xC3\xB1oz";
    const std::string accented = AddTest(row, "", "", {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "9", "90"})}}});
    ScopeTests({autotest, accented});

    const std::string csv = dir.Path("accented.csv");
    ASSERT_TRUE(CCSVReport(Context(), csv, CodePage::Cp932, &windows).Run());
    EXPECT_EQ(ReadFileText(csv).substr(0, 3), "\xEF\xBB\xBF");
    const std::string script = dir.Path("read.py");
    WriteFileText(script, R"PY(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig'), strict=True))
sys.stdout.buffer.write('|'.join([rows[0][1]] + rows[2][1:3] + [rows[2][5]]).encode('utf-8'))
)PY");
    const std::string cells = japanese->String(ids::kCsvFrom) + "|" + buero + "|" + societe + "|Jos\xC3\xA9 Mu\xC3\xB1oz";
    EXPECT_EQ(Run("/usr/bin/python3 " + script + " " + csv), cells);

    // Charset 76 is UTF-8 in LibreOffice's CSV filter, written back in UTF-8 too.
    const std::string lo = dir.Path("lo");
    Run("HOME=" + dir.Path("") + " soffice --headless --norestore --infilter=\"CSV:44,34,76,1\" "
        "--convert-to \"csv:Text - txt - csv (StarCalc):9,34,76,1\" --outdir " + lo + " " + csv);
    const std::string back = ReadFileText(lo + "/accented.csv");
    for (const std::string& text : {japanese->String(ids::kCsvFrom), buero, societe})
        EXPECT_NE(back.find("\"" + text + "\""), std::string::npos) << text << "\n" << back.substr(0, 300);

    const std::string txt = dir.Path("accented.txt");
    RewindClock();
    ASSERT_TRUE(CTextReport(Context(), txt, CodePage::Cp932, {ReportKind::SingleLine, true}, &windows).Run());
    const std::string text = ReadFileText(txt);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find(buero), std::string::npos);
    EXPECT_EQ(text.find('?'), std::string::npos);
    const std::string columns = dir.Path("columns.py");
    WriteFileText(columns, kColumnsScript);
    const std::string out =
        Run("/usr/bin/python3 " + columns + " " + txt + " '" + japanese->String(ids::kReportEnd) + "' utf-8-sig");
    EXPECT_NE(out.find("2 rows"), std::string::npos) << out;
}

}  // namespace
