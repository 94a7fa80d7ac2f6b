// The walk over the rows of one key, or of every row, in a tag's order.
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "database/Master.h"
#include "database/TableWalk.h"

namespace {

class TableWalkTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(master.OpenAt(dir.Path()), 0u);
        // KeyNo, Name, Type; the row marked "x" is deleted.
        const char* rows[][3] = {
            {"0000001", "Job1", "C"}, {"0000002", "Job10", "C"}, {"0000003", "Job1", "x"},
            {"0000004", "job1", "C"}, {"0000005", "Job1", "U"}, {"0000006", "Job", "C"},
            // Stored in the table's code page: a byte apart from the key's UTF-8.
            {"0000007", "Bâtiment", "C"}, {"0000008", "Bâtiment", "C"},
        };
        for (const auto& r : rows) {
            ASSERT_EQ(master.AppendRecord(), 0u);
            Set(master, "KeyNo", r[0]);
            Set(master, "Name", r[1]);
            Set(master, "Type", r[2]);
            Commit(master);
            if (std::string(r[2]) == "x") {
                ASSERT_TRUE(master.DeleteCurrent());
            }
        }
    }
    void TearDown() override { EXPECT_EQ(master.Close(), 0); }

    template <typename... Where>
    std::vector<std::string> Walked(Where... where)
    {
        std::vector<std::string> keys;
        CTableWalk walk(master, master.NameTag(), where...);
        for (; walk.Valid(); walk.Next()) keys.push_back(Get(master, "KeyNo"));
        EXPECT_EQ(walk.status(), 0u);
        return keys;
    }

    UMaster master;
};

using Keys = std::vector<std::string>;

// Only rows that carry the whole key, in the tag's order (equal keys by record), live ones.
TEST_F(TableWalkTest, AKeysRowsAreThoseOfTheWholeKeyAndNoOthers)
{
    struct Row {
        const char* key;
        Keys keys;
    } rows[] = {
        {"Job1", {"0000001", "0000005"}},  // not Job10, not the deleted row, not job1
        {"Job", {"0000006"}},
        {"Job10", {"0000002"}},
        {"Jo", {}},
        {"Job1 ", {"0000001", "0000005"}},  // the key's trailing blanks aside, as stored
        {"Bâtiment", {"0000007", "0000008"}},  // every row of it, not only the one sought
        {"", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(Walked(std::string_view(r.key)), r.keys);
    }
}

// The rows of a key gone to by number from the tag, and the question whether a key has any,
// answer as the walk does: the same keys, the same rows passed over.
TEST_F(TableWalkTest, RowsByKeyAndAnyRowOfAKeyAgreeWithTheWalk)
{
    for (const char* key : {"Job1", "Job", "Job10", "Jo", "Job1 ", "Bâtiment", "", "job1", "Nothing"}) {
        SCOPED_TRACE(key);
        Keys visited;
        master.SelectTag(master.ParentTag());
        EXPECT_TRUE(master.ForEachRowByKey(master.NameTag(), key, [&] { visited.push_back(Get(master, "KeyNo")); }));
        EXPECT_EQ(visited, Walked(std::string_view(key)));
        EXPECT_EQ(master.HasRowByKey(master.NameTag(), key), !visited.empty());
        EXPECT_EQ(master.GetSelectedTag(), master.ParentTag());
    }
    ASSERT_EQ(master.SetFilter("Type", "U"), 0u);
    Keys visited;
    EXPECT_TRUE(master.ForEachRowByKey(master.NameTag(), "Job1", [&] { visited.push_back(Get(master, "KeyNo")); }));
    EXPECT_EQ(visited, Keys{"0000005"});
    EXPECT_TRUE(master.HasRowByKey(master.NameTag(), "Job1"));
    EXPECT_FALSE(master.HasRowByKey(master.NameTag(), "Job10"));
    master.ClearFilter();
}

TEST_F(TableWalkTest, RowsTheFilterRejectsArePassedOver)
{
    ASSERT_EQ(master.SetFilter("Type", "U"), 0u);
    EXPECT_EQ(Walked(std::string_view("Job1")), Keys{"0000005"});
    master.ClearFilter();
}

// A key held by rows over many index pages is met in a page above the leaves, whose entry may
// name a deleted row: the answer is still whether any live row has the key.
TEST_F(TableWalkTest, AnyRowOfAKeySpreadOverManyPagesLooksPastDeletedOnes)
{
    constexpr int kRows = 600;
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(master.AppendRecord(), 0u);
        Set(master, "KeyNo", std::to_string(1000000 + i));
        Set(master, "Name", i % 2 ? "Wide" : "Wider");
        Set(master, "Type", "C");
        Commit(master);
    }
    ASSERT_EQ(master.Flush(), 0u);
    Keys wide;
    EXPECT_TRUE(master.ForEachRowByKey(master.NameTag(), "Wide", [&] { wide.push_back(Get(master, "KeyNo")); }));
    EXPECT_EQ(wide, Walked(std::string_view("Wide")));
    ASSERT_EQ(wide.size(), std::size_t{kRows / 2});
    // Every row of the key but the last goes; then the last.
    for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
        ASSERT_TRUE(master.FindByKey(wide[i]));
        ASSERT_TRUE(master.DeleteCurrent());
    }
    EXPECT_TRUE(master.HasRowByKey(master.NameTag(), "Wide"));
    EXPECT_EQ(Get(master, "KeyNo"), wide.back());
    ASSERT_TRUE(master.FindByKey(wide.back()));
    ASSERT_TRUE(master.DeleteCurrent());
    EXPECT_FALSE(master.HasRowByKey(master.NameTag(), "Wide"));
    EXPECT_TRUE(master.HasRowByKey(master.NameTag(), "Wider"));
}

// Keys asked one after another start where the last one ended when they can: in any order,
// and after the tag changed in between, each gets all of its rows and no others.
TEST_F(TableWalkTest, RowsByKeyForKeysAskedInTurnAreEachWhole)
{
    auto name = [](int i) { return "K" + std::to_string(100 + i % 200); };
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(master.AppendRecord(), 0u);
        Set(master, "KeyNo", std::to_string(1000000 + i));
        Set(master, "Name", name(i * 7));
        Commit(master);
    }
    auto byKey = [&](const std::string& key) {
        Keys keys;
        EXPECT_TRUE(master.ForEachRowByKey(master.NameTag(), key, [&] { keys.push_back(Get(master, "KeyNo")); }));
        return keys;
    };
    std::vector<int> order;
    for (int i = 0; i < 200; ++i) order.push_back(i);  // ascending
    for (int i = 199; i >= 0; i -= 3) order.push_back(i);  // descending, skipping
    for (int i = 0; i < 200; i += 2) order.push_back(i);  // ascending again, every other
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::string key = name(order[n]);
        if (n == 250) {  // a row the tag takes between two questions
            ASSERT_EQ(master.AppendRecord(), 0u);
            Set(master, "KeyNo", "2000000");
            Set(master, "Name", name(order[n]));
            Commit(master);
        }
        const Keys keys = byKey(key);
        ASSERT_EQ(keys, Walked(std::string_view(key))) << key;
        ASSERT_EQ(keys.size(), n >= 250 && order[n] == order[250] ? 4u : 3u) << key;
    }
}

TEST_F(TableWalkTest, EveryRowInTheTagsOrder)
{
    EXPECT_EQ(Walked(kEveryRow), (Keys{"0000007", "0000008", "0000006", "0000001", "0000005", "0000002", "0000004"}));
}

// Whichever way the walk is left, the caller's tag is selected again; the table stays on the
// row where the walk stopped.
TEST_F(TableWalkTest, TheCallersTagIsSelectedAgainWhenTheWalkEnds)
{
    master.SelectTag(master.ParentTag());
    for (CTableWalk walk(master, master.NameTag(), "Job1"); walk.Valid(); walk.Next()) {
        EXPECT_EQ(master.GetSelectedTag(), master.NameTag());
        break;
    }
    EXPECT_EQ(master.GetSelectedTag(), master.ParentTag());
    EXPECT_EQ(Get(master, "KeyNo"), "0000001");
    EXPECT_FALSE(CTableWalk(master, master.KeyNoTag(), "0000099").Valid());
    EXPECT_EQ(master.GetSelectedTag(), master.ParentTag());
}

}  // namespace
