/*
 * Checks FormatInserts, which puts the given inserts in place of the numbered markers %1, %2 and
 * so on, turns %% into a single %, and leaves every other percent sequence as written.
 */
#include "platform/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatInserts, ReplacesNumberedInsertsAndLeavesTheRest)
{
    struct Row {
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"Job %1 holds %2 tests", "Job A holds 3 tests"},
        {"%2 before %1", "3 before A"},
        {"missing %3 stays", "missing %3 stays"},
        {"printf %s %d %n stays", "printf %s %d %n stays"},  // a language text is never a format
        {"100%% done", "100% done"},
        {"trailing %", "trailing %"},
        {"%1%2", "A3"},
        {"%10 is the tenth", "%10 is the tenth"},  // only two inserts were given
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Every row gets the same inserts, "A" and "3", so %1 is A and %2 is 3; with only two
        // inserts, %3 and %10 name no insert and stay as written.
        EXPECT_EQ(FormatInserts(r.text, {"A", "3"}), r.expected);
    }
}

TEST(FormatInserts, InsertTextIsNotScannedAgain)
{
    // The first insert, "%2", goes in as text and is not read again, so only the second marker of
    // the source takes "x".
    EXPECT_EQ(FormatInserts("%1 and %2", {"%2", "x"}), "%2 and x");
}

TEST(FormatInserts, TwoDigitInserts)
{
    std::vector<std::string> ins;
    for (int i = 1; i <= 12; ++i) ins.push_back("v" + std::to_string(i));
    // Two digits name one insert when that many exist: %12 gives v12, not v1 followed by "2", and
    // %10 gives v10.
    EXPECT_EQ(FormatInserts("%12 %1 %10", ins), "v12 v1 v10");
}

}  // namespace
