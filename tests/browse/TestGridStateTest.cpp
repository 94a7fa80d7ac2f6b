// The test grid's state without a window: the rows, the
// current row and the selection across reloads and removals, and what the document reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/TestGridState.h"
#include "support/TestSupport.h"

namespace {

// Fixture around one CTestGridState with no window behind it; each test loads rows through Reload
// and reads them back only through the grid's own accessors.
class TestGridStateTest : public testing::Test {
protected:
    // Loads one row per key; answers the number loaded.
    int Load(const Strings& keys)
    {
        // Reload hands the callback an empty row set and answers what the callback returns, here
        // the key count, which the asserts below check as 3, 2 and 0.
        return grid.Reload([&](CGridRowSet& rows) {
            for (const std::string& key : keys) {
                GridRow row;
                row.key = key;
                rows.Append(row);
            }
            return static_cast<int>(keys.size());
        });
    }
    Strings Keys() const
    {
        Strings keys;
        for (int r = 0; r < grid.GetRowCount(); ++r) keys.push_back(grid.GetRowKey(r));
        return keys;
    }

    CTestGridState grid;
};

TEST_F(TestGridStateTest, ReloadClearsTheSelectionAndMakesTheFirstRowCurrent)
{
    ASSERT_EQ(Load({"0000004", "0000007", "0000009"}), 3);
    EXPECT_EQ(Keys(), (Strings{"0000004", "0000007", "0000009"}));
    EXPECT_EQ(grid.CurrentRow(), 0);
    grid.SelectRow(2, true);
    EXPECT_EQ(grid.GetSelectedTestKeys(), Strings{"0000009"});

    ASSERT_EQ(Load({"0000005", "0000006"}), 2);
    EXPECT_EQ(Keys(), (Strings{"0000005", "0000006"}));
    EXPECT_FALSE(grid.IsRowSelected(0) || grid.IsRowSelected(1));
    // No row is selected after a reload, but the reload made row 0 current, so GetSelectedRows
    // still answers row 0.
    EXPECT_EQ(grid.GetSelectedRows(), std::vector<int>{0}) << "the current row stands in for none selected";

    ASSERT_EQ(Load({}), 0);
    EXPECT_EQ(grid.CurrentRow(), -1);
    // The key starts as "x" so that the failed lookup is seen to clear it to "".
    std::string key = "x";
    EXPECT_FALSE(grid.GetCurrentTestKey(key));
    EXPECT_EQ(key, "");
    EXPECT_TRUE(grid.GetSelectedRows().empty());
    EXPECT_TRUE(Keys().empty());
}

TEST_F(TestGridStateTest, RemovingARowKeepsTheCurrentRowNumberOrMovesUpFromTheLast)
{
    // Each case names the current row and the row removed, then the current row and keys expected
    // after. In LastRowMovesUp, row 3 of four goes, so the current row moves up to 2; in
    // ARowElsewhereTakesTheCurrentToItsPlace, row 0 was current and row 2 is removed, and the
    // current row becomes 2.
    struct Case {
        const char* name;
        int current;
        int removed;
        int after;
        Strings keys;
    };
    const Case cases[] = {
        {"MiddleRowStaysOnItsNumber", 1, 1, 1, {"A", "C", "D"}},
        {"LastRowMovesUp", 3, 3, 2, {"A", "B", "C"}},
        {"ARowElsewhereTakesTheCurrentToItsPlace", 0, 2, 2, {"A", "B", "D"}},
        {"NotThereRemovesNothing", 1, 4, 1, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"A", "B", "C", "D"});
        grid.SetCurrentRow(c.current);
        grid.SelectRow(0, true);
        grid.SelectRow(3, true);
        // RemoveRow answers false for row 4, past the end of four rows.
        EXPECT_EQ(grid.RemoveRow(c.removed), c.removed < 4);
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(grid.CurrentRow(), c.after);
        // The selection keeps its tests: the rows below the removed one move up with theirs.
        Strings selected;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            if (grid.IsRowSelected(r)) selected.push_back(grid.GetRowKey(r));
        // A and D, rows 0 and 3, were selected before the removal; D stays selected unless it is
        // the row removed.
        Strings expected{"A"};
        if (c.removed != 3) expected.push_back("D");
        EXPECT_EQ(selected, expected);
    }
}

TEST_F(TestGridStateTest, ObserversHearTheCurrentRowAfterTheRemovalBracket)
{
    struct Log : ITestGridObserver {
        void BeginRemoveRow(int row) override { notes.push_back("remove " + std::to_string(row)); }
        void EndRemoveRow() override { notes.push_back("removed"); }
        void CurrentRowChanged(int row) override { notes.push_back("current " + std::to_string(row)); }
        Strings notes;
    } log;
    Load({"A", "B"});
    grid.AddObserver(&log);
    grid.RemoveRow(0);
    grid.RemoveRow(0);
    grid.RemoveObserver(&log);
    // Removing the only row left gives a current row of -1.
    EXPECT_EQ(log.notes, (Strings{"remove 0", "removed", "current 0", "remove 0", "removed", "current -1"}));
}

TEST_F(TestGridStateTest, OutOfRangeRowsAreNoneAndNotThere)
{
    Load({"A", "B"});
    // A row past the end leaves no current row rather than moving to the last one.
    grid.SetCurrentRow(5);
    EXPECT_EQ(grid.CurrentRow(), -1);
    grid.SelectRow(-1, true);
    grid.SelectRow(2, true);
    EXPECT_TRUE(grid.GetSelectedRows().empty());
    EXPECT_EQ(grid.GetRowKey(2), "");
    // Row 7 does not exist, so these labels go nowhere.
    grid.SetLabels(7, "x", "y");
    grid.SetCurrentRow(1);
    grid.SetLabels(grid.CurrentRow(), "From 1", "To 1");
    EXPECT_EQ(grid.Rows().At(1).from, "From 1");
    EXPECT_EQ(grid.Rows().At(1).to, "To 1");
}

}  // namespace
