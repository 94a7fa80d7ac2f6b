// The canvas a report lays a block out on before it knows whether the block fits: nothing
// reaches the real canvas until the block is drawn, which then gets the same calls in the same
// state as a block drawn on it directly; a block dropped leaves the real canvas's font as it was;
// a block cut at a floor leaves out what reaches below it.
#include "reports/HeldCanvas.h"

#include <gtest/gtest.h>

#include "support/RecordingCanvas.h"

namespace {

// A small block: a title, a grey rule, and under it a red cell of two lines.
void DrawBlock(IReportCanvas& dc)
{
    dc.SelectFont(FontRole::Title);
    dc.DrawText({0, 1000, 500, 0}, "PASS", TextAlign::Center);
    dc.SelectPen({{128, 128, 128}, 1});
    dc.DrawLine(0, 850, 500, 850);
    dc.SelectFont(FontRole::BoldItalic);
    const Rgb before = dc.SetTextColor(kRed);
    dc.DrawText({0, 800, 200, 0}, "first\r\nsecond", TextAlign::Left);
    dc.SetTextColor(before);
}

CRecordingCanvas Recorder()
{
    CRecordingCanvas canvas;
    canvas.CreateFont(FontRole::Normal, {"Arial", 40});
    canvas.CreateFont(FontRole::Title, {"Arial", 80});
    canvas.CreateFont(FontRole::BoldItalic, {"Arial", 50});
    canvas.SetTextColor(kRed);  // left by the block before
    return canvas;
}

void ExpectSameCalls(const CRecordingCanvas& a, const CRecordingCanvas& b)
{
    ASSERT_EQ(a.calls.size(), b.calls.size());
    for (std::size_t i = 0; i < a.calls.size(); ++i) {
        SCOPED_TRACE(i);
        const CRecordingCanvas::Call &x = a.calls[i], &y = b.calls[i];
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.rect, y.rect);
        EXPECT_EQ(x.text, y.text);
        EXPECT_EQ(x.font, y.font);
        EXPECT_EQ(x.textColor, y.textColor);
        EXPECT_EQ(x.pen, y.pen);
    }
}

TEST(HeldCanvas, AHeldBlockReachesItsLowestPointAndDrawsAsIfDrawnDirectly)
{
    CRecordingCanvas direct = Recorder();
    DrawBlock(direct);

    CRecordingCanvas real = Recorder();
    CHeldCanvas held(real);
    DrawBlock(held);
    EXPECT_TRUE(real.calls.empty()) << "nothing is drawn while it is held";
    // The two-line cell ends lowest: two lines of the bold italic font below 800.
    ASSERT_TRUE(held.Lowest());
    EXPECT_EQ(*held.Lowest(), 800 - 2 * 50);
    held.Draw();
    ExpectSameCalls(real, direct);
    EXPECT_EQ(real.calls.front().textColor, kRed) << "the state the real canvas had";
}

TEST(HeldCanvas, ADroppedBlockDrawsNothingAndLeavesTheFontAsItWas)
{
    CRecordingCanvas real = Recorder();
    real.SelectFont(FontRole::Title);
    {
        CHeldCanvas held(real);
        DrawBlock(held);
        EXPECT_EQ(held.Lowest().value_or(0), 700);
    }
    EXPECT_TRUE(real.calls.empty());
    EXPECT_EQ(real.SelectFont(FontRole::Normal), FontRole::Title);
}

// A block cut at a page's end keeps what stands above it, in the state it was drawn in, and
// leaves out each drawing that would reach below: the title (down to 920) and the rule stay,
// the two-line cell (down to 700) goes.
TEST(HeldCanvas, ABlockCutAtAFloorLeavesOutWhatReachesBelowIt)
{
    for (int floor : {850, 701}) {
        SCOPED_TRACE(floor);
        CRecordingCanvas real = Recorder();
        CHeldCanvas held(real);
        DrawBlock(held);
        held.Draw(floor);
        ASSERT_EQ(real.calls.size(), 2u);
        EXPECT_EQ(real.calls[0].text, "PASS");
        EXPECT_EQ(real.calls[1].kind, CRecordingCanvas::Kind::Line);
        EXPECT_EQ(real.calls[1].pen, (PenSpec{{128, 128, 128}, 1}));
        EXPECT_EQ(real.SelectFont(FontRole::Normal), FontRole::BoldItalic) << "the state the block left";
    }
}

}  // namespace
