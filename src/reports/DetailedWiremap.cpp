/*
 * Draws the detailed report's wiremap section and returns the height it used: 0 without a wiremap,
 * the body's full height on screen, six lines when printing. The screen or paper layout places two
 * black bars with nine lettered pin circles each. The section then draws the upper-cased verdict,
 * the wire lines in red or black, the two end labels and the pair text. Fonts are switched between
 * steps, so each text is drawn in the font selected just before it.
 */
#include "reports/DetailedReport.h"

#include <cstdlib>

#include "core/ReportSource.h"
#include "database/StringHelpers.h"
#include "reports/WiremapDiagram.h"

namespace {

// How far the end labels stand left of their bars, in average character widths.
constexpr int kEndLabelIndent = 4;
// The pin circles' half size.
constexpr int kPinRadius = 2;

IntRect Moved(IntRect rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return rect;
}

}  // namespace

int CDetailedReport::DrawWiremap(IReportCanvas& dc, CDetailedReport& report)
{
    // No wiremap record draws nothing and claims no height, so the caller gives the section no
    // room.
    if (!report.m_Whole.HasWiremap()) return 0;
    const CWiremapRecord& wire = report.m_Whole.m_Wiremap;
    const WiremapParts parts = SplitWiremapData(wire[rec::WireData]);

    report.SelectNormalFont(dc);
    const int h = dc.LineHeight();
    const int cw = dc.AverageCharWidth();
    const IntRect& body = report.m_rcBody;
    // Not printing means the screen layout, a centred verdict with no title, and the whole body as
    // the returned height.
    const bool page = !report.m_bPrinting;
    // The section's name, left of the diagram, ends before the end labels that stand left of
    // the bars begin: a long translation moves the diagram right.
    report.SelectBoldFont(dc);
    // The title is measured in the bold font it is drawn in at the paper branch, plus a cell gap
    // and the four character widths the end labels stand out by.
    const int nameWidth = dc.TextWidth(report.Label(ids::kWiremapTitle)) + report.CellGap(dc) + kEndLabelIndent * cw;
    report.SelectNormalFont(dc);
    // Only the paper layout makes room for the title; the screen layout ignores nameWidth.
    const WiremapLayout layout = page ? ScreenWiremapLayout(body, h) : PaperWiremapLayout(body, h, nameWidth);

    dc.FillRect(layout.nearBar, report.GetBlackBrush());
    dc.FillRect(layout.farBar, report.GetBlackBrush());
    const std::array<std::string, 9> letters = PinLetters(report.Label(ids::kWiremapPinLetters));
    for (int k = 0; k < 9; ++k) {
        dc.DrawText(layout.Column(layout.nearLetters, k), letters[static_cast<std::size_t>(k)], TextAlign::Center);
        dc.DrawText(layout.Column(layout.farLetters, k), letters[static_cast<std::size_t>(k)], TextAlign::Center);
        // Each pin index gets a circle on both bars, at the same x from PinX and each bar's own y.
        for (const int y : {layout.NearY(), layout.FarY()}) {
            const int x = layout.PinX(k);
            // The top edge is y + kPinRadius, the bottom y - kPinRadius, as with the end labels'
            // +h/2 that lifts them: a pin at x 100, y 50 gives {98, 52, 102, 48}.
            dc.Ellipse({x - kPinRadius, y + kPinRadius, x + kPinRadius, y - kPinRadius});
        }
    }

    report.SelectBoldFont(dc);
    const std::string verdict = UpperText(report.ResultText(wire[rec::WireResult]));
    if (page) {
        // On screen the verdict is centred across the body after moving it kScreenShiftLeft to the
        // left.
        dc.DrawText(Moved(body, -kScreenShiftLeft, 0), verdict, TextAlign::Center);
    } else {
        const IntRect name = WiremapNameBox(body, h, nameWidth);
        dc.DrawText(name, report.Label(ids::kWiremapTitle), TextAlign::Left);
        // On paper the verdict sits on the title's row, starting two layout columns right of the
        // diagram and reaching to the body's right edge.
        dc.DrawText({layout.diagram.right + 2 * layout.column, name.top, body.right, name.bottom}, verdict,
                    TextAlign::Left);
    }

    // The pen in use beforehand is kept so it can be put back after the loop, which switches pens
    // line by line.
    const PenSpec before = report.SelectBlackPen(dc);
    for (const WireLine& line : WiremapLines(layout, parts, h)) {
        if (line.red)
            report.SelectRedPen(dc);
        else
            report.SelectBlackPen(dc);
        dc.DrawLine(line.x1, line.y1, line.x2, line.y2);
    }
    dc.SelectPen(before);

    // The end labels start left of their bars, half a line above them.
    dc.DrawText(Moved(layout.nearBar, -kEndLabelIndent * cw, h / 2), report.Label(ids::kNearEnd), TextAlign::Left);
    dc.DrawText(Moved(layout.farBar, -kEndLabelIndent * cw, h / 2), report.Label(ids::kFarEnd), TextAlign::Left);

    const CCableRecord& cable = report.m_Cable;
    const std::string pairs =
        PairCombination(parts.pairNumber, {cable[rec::CabPairA], cable[rec::CabPairB], cable[rec::CabPairC],
                                           cable[rec::CabPairD]});
    // When the pair combination is empty, no label is drawn either, rather than a label with
    // nothing after it.
    dc.DrawText(layout.pairText, pairs.empty() ? std::string() : report.Label(ids::kWiremapPairText) + pairs,
                TextAlign::Center);

    // Printing claims a fixed six lines whatever the layout's extent; the screen claims the whole
    // body.
    return page ? std::abs(body.top - body.bottom) : 6 * h;
}
