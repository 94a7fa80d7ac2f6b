#include "platform/Result.h"

#include <gtest/gtest.h>
#include <string>
#include <type_traits>

// An error is made by name; a bare code cannot become one by accident.
static_assert(!std::is_constructible_v<Status, Errc, std::string>);
static_assert(!std::is_convertible_v<Errc, Status>);
static_assert(!std::is_constructible_v<Result<int>, Errc, std::string>);

// A result made from a success status would hold neither a value nor an error: a bug that
// debug builds stop at, and that release builds turn into an error rather than a silent "ok".
TEST(Result, AResultFromASuccessStatusIsNeverWithoutAnError)
{
    EXPECT_DEBUG_DEATH(
        {
            Result<int> r{Status::Ok()};
            EXPECT_FALSE(r.ok());
            EXPECT_FALSE(r.status().ok());
        },
        "");
}

TEST(Result, WithinNamesTheContextAndKeepsTheKindOfError)
{
    const Status st = Status::BadFormat("version byte 4").Within("Tests.dbf");
    EXPECT_EQ(st.code(), Errc::BadFormat);
    EXPECT_EQ(st.message(), "Tests.dbf: version byte 4");
    EXPECT_TRUE(Status::Ok().Within("Tests.dbf").message().empty());
}
