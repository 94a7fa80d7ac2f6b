// The exports under the Japanese texts, written in cp932 as the export command chooses for
// Japanese, and read back by tools that know the code page: iconv for the text export (whose
// columns must line up on screen, where a kanji takes two columns), Python's csv module and
// LibreOffice for the CSV export.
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
        doc.SetTestCount(8);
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
    WriteFileText(script, R"PY(
import re, sys, unicodedata
lines = open(sys.argv[1], encoding='cp932', newline='').read().split('\r\n')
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
bad = [l for l in lines[at + 1:] if re.match(r'A0\d ', l) and not set(starts(l)) <= columns]
print(len([l for l in lines[at + 1:] if re.match(r'A0\d ', l)]), 'rows')
for l in bad:
    print('off the columns:', l)
sys.exit(1 if bad else 0)
)PY");
    const std::string heading = japanese->String(ids::kReportEnd);
    const std::string out = Run("/usr/bin/python3 " + script + " " + path + " '" + heading + "'");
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
sys.stdout.buffer.write((rows[0][1] + '|' + rows[0][2] + '|' + str(len(rows)) + '\n').encode('utf-8'))
)PY");
    const std::string expected =
        japanese->String(ids::kCsvFrom) + "|" + japanese->String(ids::kGridHeaderTo) + "|";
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

}  // namespace
