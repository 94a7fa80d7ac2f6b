// Loading a job's tests into the grid rows: order, pictures, lengths in both units, the
// unfinished tests, and the row keys through cancel and removal.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "browse/GridLoader.h"
#include "browse/GridRowSet.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {

// Answers cancel from the given check on (0-based); -1 never.
class ScriptedProgress : public CNoProgress {
public:
    // The messages vector is not owned; it must outlive the progress object.
    explicit ScriptedProgress(int cancelAt, std::vector<std::string>* messages)
        : m_cancelAt(cancelAt), m_messages(messages) {}
    void SetMessage(const std::string& text) override { m_messages->push_back(text); }
    // With cancelAt 2, checks 0 and 1 answer false and check 2 answers true, as does every later
    // one. With -1 the left test fails first, so the count never moves.
    bool CheckCancel() override { return m_cancelAt >= 0 && m_checks++ >= m_cancelAt; }

private:
    int m_cancelAt;
    int m_checks = 0;
    std::vector<std::string>* m_messages;
};

// A window brought up to date before every row, as soon as the load starts.
const GridLoadPacing kEveryRow{.showAfter = std::chrono::milliseconds(0), .interval = std::chrono::milliseconds(0)};

class GridLoad : public testing::Test {
protected:
    void SetUp() override
    {
        // These are the only strings the loader gets back here: the unit names, the texts for no
        // length and no cable, and the prefix of each progress message.
        strings.texts = {{ids::kUnitFeet, "ft"}, {ids::kUnitMetres, "m"}, {ids::kGridNoLength, "N/A"},
                         {ids::kGridNoCableName, "None"}, {ids::kGridLoadingTest, "Test"}};
        // Tests that keep the cable key AddTest gives them show this name, as the measured test
        // below expects.
        db.cables["0000001"] = "CAT 6";
    }

    ProgressFactory Progress(int cancelAt = -1)
    {
        // Each call makes a fresh progress object, but all of them append to the fixture's one
        // messages vector.
        return [this, cancelAt] { return std::make_unique<ScriptedProgress>(cancelAt, &messages); };
    }
    std::vector<std::string> Column(const CGridRowSet& rows, std::string GridRow::*field)
    {
        std::vector<std::string> out;
        // The pointer to member picks which GridRow column to read, here mostly the key.
        for (std::size_t i = 0; i < rows.Size(); ++i) out.push_back(rows.At(i).*field);
        return out;
    }

    FakeStringSource strings;
    // Members are destroyed in reverse order, so these globals are removed before the string
    // source they point at goes away.
    ScopedGlobals globals{{.strings = &strings}};
    FakeJobWindowDocument db;
    CGridRowSet rows;
    std::vector<std::string> messages;
};

// From labels are compared without case and padded, so "A1" comes before "a10" and "A10". The two
// tests with the same From label are then ordered by their To labels, again without case: "Y"
// before "z" and "A" before "x".
TEST_F(GridLoad, RowsComeInFromThenToOrderWhateverTheLetterCase)
{
    db.AddTest("0000001", "J", "b02", "x");
    db.AddTest("0000002", "J", "A10", "z");
    db.AddTest("0000003", "J", "B02", "A");
    db.AddTest("0000004", "J", "a10", "Y");
    // The comment gives the reason "A1" sorts before "A10".
    db.AddTest("0000005", "J", "A1", "Q");   // "A1" padded sorts before "A10"
    db.AddTest("0000006", "Other", "A", "A");

    // Only the five rows of job J are loaded, and the count is returned. The first progress
    // message joins the "Test" text, the row number and the From label.
    EXPECT_EQ(LoadGridRows(theGlobals, db, "J", UNITS_METERS, rows, Progress(), kEveryRow), 5);
    EXPECT_EQ(Column(rows, &GridRow::key),
              (std::vector<std::string>{"0000005", "0000004", "0000002", "0000003", "0000001"}));
    EXPECT_EQ(messages.front(), "Test 1: A1");
}

TEST_F(GridLoad, LengthShowsMetresOrFeetFromTheOneDecimalMetres)
{
    struct Case {
        const char* name;
        double metres;
        int units;
        const char* text;
    };
    // 10.04 m rounds to 10.0 m first, and feet come from that. 10.0 / 0.3048 is 32.808, which
    // shows as 32.81. A length of -1 shows the no-length text with either unit.
    const Case cases[] = {
        {"MetresOneDecimal", 10.04, UNITS_METERS, "10.0 m"},
        {"FeetFromRoundedMetres", 10.04, UNITS_FEET, "32.81 ft"},
        {"ZeroMetres", 0.0, UNITS_FEET, "0.00 ft"},
        {"NoLengthMetres", -1.0, UNITS_METERS, "N/A m"},
        {"NoLengthFeet", -1.0, UNITS_FEET, "N/A ft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridLengthText(theGlobals, c.metres, c.units), c.text);
    }
    // Under a locale with a decimal comma, the text still uses a point.
    ScopedLocale comma(kCommaLocale);
    EXPECT_EQ(GridLengthText(theGlobals, 10.04, UNITS_FEET), "32.81 ft");
}

TEST_F(GridLoad, TheFourLettersAndTheTestersWordsHaveTheirOwnPictures)
{
    struct Case {
        const char* result;
        int code;
    };
    // Single letters match with their case: "p" and "f" are the marginal results. "PASS" and
    // "Fail" also match. A longer word, an empty result or a trailing blank gets kOther.
    const Case cases[] = {{"P", grid_picture::kPass},          {"F", grid_picture::kFail},
                          {"p", grid_picture::kMarginalPass},  {"f", grid_picture::kMarginalFail},
                          {"PASS", grid_picture::kPass},       {"Fail", grid_picture::kFail},
                          {"PASSED", grid_picture::kOther},    {"", grid_picture::kOther},
                          {"X", grid_picture::kOther},         {"P ", grid_picture::kOther}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(PictureCodeForResult(c.result), c.code);
    }
}

TEST_F(GridLoad, UnfinishedTestShowsLabelsAndLengthOnly)
{
    for (const char* status : {"", "E", "Err"}) {
        SCOPED_TRACE(status);
        // The document is rebuilt on each pass, so operators collected in an earlier pass cannot
        // hide a wrong add.
        db = FakeJobWindowDocument{};
        TestRow& t = db.AddTest("0000001", "J", "A", "B", 5.0);
        t.status = status;
        t.operatorName = "Ned";
        // A null factory loads without any progress window, and each load replaces the one row
        // left by the pass before.
        ASSERT_EQ(LoadGridRows(theGlobals, db, "J", UNITS_METERS, rows, nullptr), 1);
        const GridRow& row = rows.At(0);
        EXPECT_EQ(row.length, "5.0 m");
        EXPECT_EQ(row.picture, grid_picture::kPass);
        // An unfinished test leaves cable, type, date and time all empty. Its operator is not
        // added to the known operators.
        EXPECT_EQ(row.cable + row.type + row.date + row.time, "");
        EXPECT_TRUE(db.operators.empty());
    }
}

TEST_F(GridLoad, MeasuredTestShowsCableTypeDateTimeAndAddsItsOperator)
{
    TestRow& t = db.AddTest("0000001", "J", "A", "B", 5.0);
    t.testTime = "09:30:00";
    // A cable key that is not stored shows the no-cable text instead of failing the row.
    db.AddTest("0000002", "J", "C", "D").cableKey = "0000099";  // no such cable
    ASSERT_EQ(LoadGridRows(theGlobals, db, "J", UNITS_METERS, rows, nullptr), 2);
    std::string date = "20240315";
    // FormatShortDate rewrites the string in place, so the expected date follows the same format
    // the loader uses.
    FormatShortDate(date);
    EXPECT_EQ(rows.At(0).cable, "CAT 6");
    EXPECT_EQ(rows.At(0).type, "type AU");
    EXPECT_EQ(rows.At(0).date, date);
    EXPECT_EQ(rows.At(0).time, "09:30:00");
    EXPECT_EQ(rows.At(1).cable, "None");
    // Only operators of measured tests are collected, into a set.
    EXPECT_EQ(db.operators, std::set<std::string>{"Ann"});
}

TEST_F(GridLoad, CancelKeepsTheRowsLoadedAndTheKeysInStep)
{
    for (int i = 1; i <= 5; ++i) db.AddTest("000000" + std::to_string(i), "J", "A0" + std::to_string(i), "B");
    // kEveryRow opens the window at once. Checks 0 and 1 pass and check 2 cancels, so two rows
    // stay, and their keys match the rows.
    EXPECT_EQ(LoadGridRows(theGlobals, db, "J", UNITS_METERS, rows, Progress(2), kEveryRow), 2);
    EXPECT_EQ(rows.Size(), 2u);
    EXPECT_EQ(Column(rows, &GridRow::key), (std::vector<std::string>{"0000001", "0000002"}));
}

TEST_F(GridLoad, TheWindowAppearsOnlyForALongLoadAndIsUpdatedAtItsPace)
{
    // A clock that moves 10 ms each time it is read: the loader reads it once per row and
    // once after each update. The window is due after 300 ms, then every 50 ms.
    struct Case {
        // The number of tests decides whether the load outlasts the 300 ms before the window is
        // due.
        int tests;
        std::vector<std::string> messages;  // empty: no window made
    };
    const Case cases[] = {
        {20, {}},
        {40, {"Test 30: F30", "Test 35: F35", "Test 40: F40"}},
    };
    // Twenty rows read the clock twenty times, 200 ms, so no window is made. Forty rows pass 300
    // ms at row 30 and then update every fifth row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tests);
        // Each case uses its own job, because the document is not cleared and the first case's
        // tests stay in it.
        const std::string job = "J" + std::to_string(c.tests);
        messages.clear();
        for (int i = 1; i <= c.tests; ++i) {
            // For example, test 7 of 40 gets 40007, padded to "0040007".
            std::string key = std::to_string(c.tests * 1000 + i);  // four digits of the job, three of the test
            PadLeftWith(key, 7, '0');
            std::string from = std::to_string(i);
            PadLeftWith(from, 2, '0');
            db.AddTest(key, job, "F" + from, "B");
        }
        GridLoadPacing::Clock::time_point fake{};
        GridLoadPacing pacing;
        // std::exchange returns the old time and then moves the clock on, so the first read is the
        // clock's zero.
        pacing.now = [&fake] { return std::exchange(fake, fake + std::chrono::milliseconds(10)); };
        int made = 0;
        // The counter shows how many progress windows the loader asked for.
        ProgressFactory factory = [&] {
            ++made;
            return Progress()();
        };
        EXPECT_EQ(LoadGridRows(theGlobals, db, job, UNITS_METERS, rows, factory, pacing), c.tests);
        EXPECT_EQ(made, c.messages.empty() ? 0 : 1);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(GridLoad, JobWithoutTestsMakesNoProgressWindowAndClearsTheRows)
{
    db.AddTest("0000001", "J", "A", "B");
    ASSERT_EQ(LoadGridRows(theGlobals, db, "J", UNITS_METERS, rows, nullptr), 1);
    bool made = false;
    // A job with no tests never calls the factory, and it empties the rows left by the earlier
    // load.
    EXPECT_EQ(LoadGridRows(theGlobals, db, "Empty", UNITS_METERS, rows, [&made] {
                  made = true;
                  return std::unique_ptr<IProgress>{};
              }),
              0);
    EXPECT_FALSE(made);
    EXPECT_EQ(rows.Size(), 0u);
    EXPECT_TRUE(Column(rows, &GridRow::key).empty());
}

TEST(GridRowSetKeys, RemovingRowsTakesTheirKeysOut)
{
    CGridRowSet rows;
    auto keys = [&rows] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < rows.Size(); ++i) out.push_back(rows.At(i).key);
        return out;
    };
    for (const char* k : {"0000001", "0000002", "0000003"}) {
        GridRow row;
        row.key = k;
        rows.Append(row);
    }
    EXPECT_TRUE(rows.RemoveAt(1));
    // After one removal only two rows remain, so index 2 is out of range and nothing is removed.
    EXPECT_FALSE(rows.RemoveAt(2));
    EXPECT_EQ(keys(), (std::vector<std::string>{"0000001", "0000003"}));
    // Once "0000002" is gone, FindKey gives "0000003" at index 1, and the cast makes it a row
    // index.
    EXPECT_TRUE(rows.RemoveAt(static_cast<std::size_t>(rows.FindKey("0000003"))));
    EXPECT_EQ(keys(), std::vector<std::string>{"0000001"});
}

}  // namespace
