// The grid's sort state: the header-click cycle, the dialog's keys, the default order, the
// title, the row keys after every sort, and a sort that runs out of memory, which
// must leave everything as it was.
#include <gtest/gtest.h>

#include <functional>

#include "AllocationFailure.h"
#include "browse/TestGridSort.h"
#include "browse/TestGridState.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"

namespace {

// Rows loaded into a grid state, its sort, and the title shown.
struct SortScene {
    // Rows in the order a refresh loads them: From, then To.
    explicit SortScene(const std::vector<std::pair<std::string, std::string>>& fromTo = {}) { Load(fromTo); }
    void Load(const std::vector<std::pair<std::string, std::string>>& fromTo)
    {
        grid.Reload([&](CGridRowSet& rows) {
            int key = 0;
            for (const auto& [from, to] : fromTo) {
                GridRow row;
                row.key = "000000" + std::to_string(++key);
                row.from = from;
                row.to = to;
                rows.Append(row);
            }
            return key;
        });
    }
    // The From column as shown, row by row.
    std::string Froms() const
    {
        std::string out;
        for (std::size_t i = 0; i < grid.Rows().Size(); ++i) out += (out.empty() ? "" : " ") + grid.Rows().At(i).from;
        return out;
    }
    std::vector<std::string> KeysShown() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < grid.Rows().Size(); ++i) out.push_back(grid.Rows().At(i).key);
        return out;
    }

    CTestGridState grid;
    // The title as last shown, and how often; written without allocating, so that showing it
    // never takes the allocation a test means to fail.
    std::string title = [] {
        std::string t;
        t.reserve(64);
        return t;
    }();
    int titles = 0;
    CTestGridSort sort{theGlobals, grid, [this](bool sorted, const std::string& text) {
                           title.assign(sorted ? "sorted" : "unsorted");
                           if (!text.empty()) title.append(" : ").append(text);
                           ++titles;
                       }};
};

class GridSorting : public testing::Test, public SortScene {
protected:
    FakeStringSource strings;
    ScopedGlobals globals{{.strings = &strings}};
};

// The same header three times: ascending, descending, then the default order; another
// header starts again at ascending.
TEST_F(GridSorting, HeaderClicksCycleAscendingDescendingDefault)
{
    // Loaded by From; "A10" before "B" as the refresh compares, after it as the sort does.
    Load({{"A10", "y"}, {"B", "x"}, {"C", "z"}});
    struct Step {
        int column;
        const char* header;
        const char* froms;
        const char* title;
        bool sorted, headerSort;
        int order, headerColumn;
    };
    const Step steps[] = {
        {grid_col::kTo, "To", "B A10 C", "sorted : To", true, true, kSortAscending, grid_col::kTo},
        {grid_col::kTo, "To", "C A10 B", "sorted : To", true, true, kSortDescending, grid_col::kTo},
        {grid_col::kTo, "To", "B C A10", "unsorted", false, false, kSortAscending, grid_col::kFrom},
        {grid_col::kTo, "To", "B A10 C", "sorted : To", true, true, kSortAscending, grid_col::kTo},
        {grid_col::kFrom, "From", "B C A10", "sorted : From", true, true, kSortAscending, grid_col::kFrom},
        {grid_col::kPicture, "", "B C A10", "sorted", true, true, kSortAscending, grid_col::kPicture},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        sort.OnHeaderClick(s.column, s.header);
        EXPECT_EQ(Froms(), s.froms);
        EXPECT_EQ(title, s.title);
        const GridSortState& st = sort.State();
        EXPECT_EQ(st.m_bSorted, s.sorted);
        EXPECT_EQ(st.m_bHeaderSort, s.headerSort);
        EXPECT_EQ(st.m_nSortOrder, s.order);
        EXPECT_EQ(st.m_nHeaderSortColumn, s.headerColumn);
    }
}

TEST_F(GridSorting, DefaultOrderIsAFromSortOnlyForASortedGrid)
{
    Load({{"A10", "2"}, {"B", "1"}});
    EXPECT_TRUE(sort.SortRows(sort_key::kNone, 0, 0, 0));
    EXPECT_EQ(Froms(), "A10 B") << "an unsorted grid stays as loaded";
    EXPECT_EQ(titles, 0);

    sort.SortByChoice({sort_key::kTo, sort_key::kFrom, sort_key::kNone, kSortDescending});
    EXPECT_EQ(Froms(), "A10 B");
    EXPECT_EQ(title, "sorted") << "a dialog's sort names no column";
    EXPECT_EQ(sort.Preset(), (SortChoice{sort_key::kTo, sort_key::kFrom, sort_key::kNone, kSortDescending}));

    sort.SortByChoice({sort_key::kNone});
    EXPECT_EQ(Froms(), "B A10") << "From by the sort's comparison, not the load's";
    EXPECT_EQ(KeysShown(), (std::vector<std::string>{"0000002", "0000001"}));
    EXPECT_EQ(title, "unsorted");
    EXPECT_EQ(sort.State(), GridSortState{}) << "back to the state of a new grid";
}

TEST_F(GridSorting, ADialogSortLeavesTheHeaderCycle)
{
    Load({{"A", "2"}, {"B", "1"}});
    sort.OnHeaderClick(grid_col::kTo, "To");
    sort.SortByChoice({sort_key::kFrom});
    EXPECT_FALSE(sort.State().m_bHeaderSort);
    EXPECT_EQ(sort.State().m_nHeaderSortColumn, grid_col::kFrom);
    sort.OnHeaderClick(grid_col::kTo, "To");
    EXPECT_EQ(sort.State().m_nSortOrder, kSortAscending) << "the cycle starts again";
    EXPECT_EQ(Froms(), "B A");
}

TEST_F(GridSorting, NewRowsAreSortedAgainWhileSortedAndKeepTheirTitle)
{
    Load({{"A", "2"}, {"B", "1"}});
    sort.OnHeaderClick(grid_col::kTo, "To");
    sort.OnHeaderClick(grid_col::kTo, "To");
    const int shown = titles;
    Load({{"C", "7"}, {"D", "9"}, {"E", "8"}});
    grid.SelectRow(1, true);
    sort.Resort();
    EXPECT_EQ(Froms(), "D E C");
    EXPECT_TRUE(grid.GetMarkedRows().empty()) << "a sort leaves nothing selected";
    EXPECT_EQ(titles, shown) << "the column's title stays";
}

TEST_F(GridSorting, HeaderClickOnAnEmptyGridRecordsTheSort)
{
    sort.OnHeaderClick(grid_col::kCable, "Cable");
    EXPECT_TRUE(sort.State().m_bSorted);
    EXPECT_EQ(sort.State().m_nSortKey1, sort_key::kCable);
    EXPECT_EQ(title, "sorted : Cable");
}

// Whichever allocation fails, the sort either ends whole or leaves the rows, the document's
// keys, the state and the title as they were, with error 251 on the list.
TEST(GridSortFailure, ASortThatRunsOutOfMemoryChangesNothing)
{
    FakeStringSource strings;
    ScopedGlobals globals{{.strings = &strings}};
    struct Action {
        const char* name;
        std::function<void(CTestGridSort&)> run;
        const char* froms;  // after it ran whole
    };
    const Action actions[] = {
        {"AnotherHeader", [](CTestGridSort& s) { s.OnHeaderClick(grid_col::kTo, "To"); }, "B D A C"},
        {"ThirdClick", [](CTestGridSort& s) { s.OnHeaderClick(grid_col::kFrom, "From"); }, "A B C D"},
        {"DialogSort", [](CTestGridSort& s) { s.SortByChoice({sort_key::kTo, 0, 0, kSortDescending}); }, "C A D B"},
    };
    for (const Action& action : actions) {
        int failures = 0;
        for (long nth = 1;; ++nth) {
            SCOPED_TRACE(action.name + std::string(", allocation ") + std::to_string(nth));
            // Sorted descending by a click on the From header, twice.
            SortScene scene({{"A", "2"}, {"B", "0"}, {"C", "3"}, {"D", "1"}});
            scene.sort.OnHeaderClick(grid_col::kFrom, "From");
            scene.sort.OnHeaderClick(grid_col::kFrom, "From");
            ASSERT_EQ(scene.Froms(), "D C B A");
            const GridSortState state = scene.sort.State();
            const std::string title = scene.title;
            const int titles = scene.titles;
            theGlobals.m_ErrorList.DeleteAll();

            bool failed = false;
            {
                ScopedAllocationFailure fail(nth);
                action.run(scene.sort);
                failed = fail.Failed();
            }
            if (scene.sort.State() == state && scene.Froms() == "D C B A") {
                ASSERT_TRUE(failed) << "only a failure leaves the sort undone";
                EXPECT_EQ(scene.title, title);
                EXPECT_EQ(scene.titles, titles);
                ASSERT_FALSE(theGlobals.m_ErrorList.Entries().empty());
                EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetId(), ids::kGridOutOfMemory);
                ++failures;
            } else {
                EXPECT_EQ(scene.Froms(), action.froms);
                EXPECT_NE(scene.sort.State(), state);
            }
            if (!failed) break;
        }
        EXPECT_GT(failures, 0) << action.name;
    }
}

}  // namespace
