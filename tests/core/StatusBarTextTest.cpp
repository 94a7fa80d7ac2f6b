// The scoped status text and the test-count pane's text.
#include "core/StatusBarText.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/TestCountText.h"
#include "support/FakeMainFrame.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"

namespace {

TEST(StatusBarText, NestedScopesPutBackTheTextsInOrder)
{
    FakeMainFrame frame;
    frame.status = "Ready";
    {
        CStatusBarText outer(7, &frame);
        EXPECT_EQ(frame.status, "<7>");
        {
            CStatusBarText inner(8, &frame);
            inner.SetText("step 2");
            EXPECT_EQ(frame.status, "step 2");
        }
        EXPECT_EQ(frame.status, "<7>");
    }
    EXPECT_EQ(frame.status, "Ready");
}

TEST(StatusBarText, IdZeroLeavesThePaneUntilATextIsSet)
{
    FakeMainFrame frame;
    frame.status = "Ready";
    CStatusBarText text(0, &frame);
    EXPECT_TRUE(frame.shown.empty());
    text.SetTextId(9);
    EXPECT_EQ(frame.status, "<9>");
}

// Without a main frame when the scope begins, nothing is shown and nothing is put back: a
// frame that appears meanwhile keeps its own text instead of getting an empty one at the end.
TEST(StatusBarText, WithoutAMainFrameNoPaneIsTouched)
{
    FakeMainFrame later;
    later.status = "Ready";
    ScopedGlobals noFrame({.mainFrame = nullptr});
    std::optional<ScopedGlobals> frameNow;
    {
        CStatusBarText text(7);
        frameNow.emplace(TestGlobals{.mainFrame = &later});
        text.SetText("ignored");
        text.SetTextId(8);
    }  // the scope ends while the frame is there
    EXPECT_EQ(later.status, "Ready");
    EXPECT_TRUE(later.shown.empty());
}

TEST(TestCountText, WordFollowsTheCount)
{
    FakeStringSource strings;
    strings.texts = {{197, "tests"}, {465, "test"}};
    ScopedGlobals globals({.strings = &strings});
    struct Row {
        std::optional<long> count;
        const char* text;
    };
    for (Row row : {Row{std::nullopt, ""}, Row{0L, "0 tests"}, Row{1L, "1 test"}, Row{2L, "2 tests"},
                    Row{123456L, "123456 tests"}}) {
        EXPECT_EQ(TestCountText(row.count), row.text);
    }
}

}  // namespace
