// The single-line report: one line of eight columns per test of the print scope, in the
// grid's row order, under a heading line that every page repeats; the job summary on page 1
// when asked. Each page's columns are fitted to its texts: a column whose translated heading
// or text does not fit takes width from columns with room, and what still does not fit wraps. It keeps its place in the grid's rows from one page to the next, so a page
// drawn again (a preview repainting) starts where it started before.
#pragma once
#include <array>
#include <string>

#include "reports/Report.h"

class CSingleLineReport : public CReport {
public:
    static constexpr int kColumnCount = 8;
    using Line = std::array<std::string, kColumnCount>;

    explicit CSingleLineReport(const ReportContext& context);

    void DrawFirstPage(IReportCanvas& dc) override;
    // The heading line and one page of test lines; clears the print's continue flag on the
    // last page.
    void DrawBody(IReportCanvas& dc) override;
    StringId GetTitleId() const override { return ids::kReportTitleSingleLine; }

    // One line of eight texts, each at the top left of its column and wrapped in it; the
    // result column in red bold italic when `failed`. The body's top then moves down by
    // `height`.
    void DrawLine(IReportCanvas& dc, int height, const Line& texts, bool failed);

    std::array<IntRect, kColumnCount> m_rcColumns{};
    Line m_strHeadings;

private:
    void LayoutColumns();
    // The most lines a cell of `texts` wraps onto in columns of `widths`, each in `font` (the
    // result in bold italic when `failed`).
    int TextLines(IReportText& dc, const Line& texts, const std::array<int, kColumnCount>& widths, FontRole font,
                  bool failed) const;
    // The line of the test the Tests table stands on; `failed` for a failed result.
    Line BuildLine(const CTestRecord& test, bool& failed);
};
