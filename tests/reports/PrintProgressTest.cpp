// The print's progress bar for every report kind over the report folder on the recording
// canvas: after each page it stands at the grid rows printed so far, moving on through a long
// print rather than waiting for its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/PrintSettings.h"
#include "reports/TestView.h"
#include "seams/IProgress.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"

namespace {

struct Bar : CNoProgress {
    void SetRange(long long, long long upper) override { this->upper = upper; }
    void SetPos(long long pos) override { positions.push_back(pos); }
    long long upper = -1;
    std::vector<long long> positions;  // one a page
};

class PrintProgressTest : public testing::TestWithParam<ReportKind>, public ReportFolder {};

TEST_P(PrintProgressTest, TheBarFollowsTheTestsPageByPage)
{
    const std::vector<std::string> rows = {autotest, crossed, coax, fibreB, fibreFI, unknownType};
    ShowInGrid(rows);
    doc.Views().SetTestCount(static_cast<int>(rows.size()));
    ScopeAll();
    PrintSettings settings;
    settings.Margins = {1, 1, 1, 1};
    ReportContext context = Context(UNITS_FEET);
    context.printSettings = &settings;
    context.kind = GetParam();
    CTestView view(context);
    CRecordingCanvas canvas;
    PrintInfo info;
    info.m_rectDraw = {0, 0, 1000, -160};  // two lines a page: every kind takes pages
    Bar bar;
    const unsigned pages = view.PrintPages(canvas, info, &bar);

    ASSERT_GE(pages, 3u);
    ASSERT_EQ(bar.positions.size(), pages);
    EXPECT_EQ(bar.upper, static_cast<long long>(rows.size()));
    EXPECT_TRUE(std::is_sorted(bar.positions.begin(), bar.positions.end()));
    EXPECT_EQ(bar.positions.back(), bar.upper);
    // Before the last page it has left the start and not yet reached the end.
    EXPECT_TRUE(std::any_of(bar.positions.begin(), bar.positions.end() - 1,
                            [&](long long pos) { return pos > 0 && pos < bar.upper; }))
        << testing::PrintToString(bar.positions);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrintProgressTest,
                         testing::Values(ReportKind::SingleLine, ReportKind::Brief, ReportKind::Detailed),
                         [](const auto& row) {
                             switch (row.param) {
                             case ReportKind::Brief: return std::string("Brief");
                             case ReportKind::Detailed: return std::string("Detailed");
                             case ReportKind::SingleLine: break;
                             }
                             return std::string("SingleLine");
                         });

}  // namespace
