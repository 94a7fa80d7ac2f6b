// The text export's test fixture over the report fixture folder: an export to a file in the
// folder, its lines, and a row's cells.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportText.h"
#include "reports/TextReport.h"
#include "support/FakeReportWindows.h"
#include "support/ReportFolder.h"

inline constexpr const char* kSeparator = "    ";

// A row's cells as "a|b|c": runs of blanks become one bar, and the blanks at the end go.
inline std::string Cells(std::string line)
{
    line.erase(line.find_last_not_of(' ') + 1);
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "  ") == 0) {
            out += '|';
            while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

class TextExportTest : public testing::Test, public ReportFolder {
protected:
    // Exports the current job's scope to `file` in the folder and answers its bytes.
    std::string Export(ReportKind kind = ReportKind::SingleLine, bool summary = false, const std::string& file = "out.txt")
    {
        path = dir.Path(file);
        RewindClock();  // every report is dated 14 March
        CTextReport report(Context(), path, CodePage::Cp1252, {kind, summary}, &windows);
        ran = report.Run();
        return ReadFileText(path);
    }

    // The line of the row whose first cell is `from`.
    std::string RowOf(const std::string& text, const std::string& from)
    {
        for (const std::string& line : Lines(text))
            if (line.rfind(from + " ", 0) == 0) return line;
        ADD_FAILURE() << "no row of " << from;
        return {};
    }

    FakeReportWindows windows;
    std::string path;
    bool ran = false;
};
