#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// Each check runs in the C locale and again under a comma-decimal locale, where printf and
// atof would write and read "3,28".
class NumbersTest : public testing::TestWithParam<const char*> {};

TEST_P(NumbersTest, FormatsWithPointWhateverTheLocale)
{
    ScopedLocale locale(GetParam());
    EXPECT_EQ(FormatFixed(328.0839895, 2), "328.08");
    EXPECT_EQ(FormatFixed(-0.125, 2), "-0.12");  // the binary value is exact: half to even, as printf
    EXPECT_EQ(FormatFixed(2.675, 2), "2.67");   // 2.675 is stored below its text, as printf sees it
    EXPECT_EQ(FormatFixed(1e6, 0), "1000000");
    EXPECT_EQ(FormatInt(-1234567), "-1234567");
}

// Only decimal numbers are numbers: what strtod would also take ("inf", "nan", hexadecimal)
// reads as none, whatever the locale.
TEST_P(NumbersTest, ParsesPointDecimalsOnlyWhateverTheLocale)
{
    ScopedLocale locale(GetParam());
    struct Row {
        const char* text;
        std::optional<double> strict;
        double loose;
    };
    const Row rows[] = {
        {" 12.5 ", 12.5, 12.5},
        {"12,5", std::nullopt, 12.0},
        {"1e5", 1e5, 1e5},
        {"-1.5E-2", -0.015, -0.015},
        {"+4", 4.0, 4.0},
        {".5", 0.5, 0.5},
        {"5.", 5.0, 5.0},
        {"  -12.5dB", std::nullopt, -12.5},
        {"5e", std::nullopt, 5.0},  // no digit after the e: the number ends before it
        {"inf", std::nullopt, 0.0},
        {"-INFINITY", std::nullopt, 0.0},
        {"nan", std::nullopt, 0.0},
        {"0x10", std::nullopt, 0.0},  // the 0 before the x, as atof of a decimal reads it
        {"1e400", std::nullopt, 0.0},  // beyond a double
        {".", std::nullopt, 0.0},
        {"-", std::nullopt, 0.0},
        {"abc", std::nullopt, 0.0},
        {"", std::nullopt, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ParseDouble(r.text), r.strict);
        EXPECT_EQ(ParseDoubleLoose(r.text), r.loose);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NumbersTest, testing::Values("C", kCommaLocale),
                         [](const auto& info) { return info.index == 0 ? std::string("C") : std::string("Comma"); });

TEST(ParseInt, TakesWholeTextOrLongestPrefix)
{
    struct Row {
        const char* text;
        std::optional<long long> strict;
        long long loose;
    };
    const Row rows[] = {
        {"42", 42, 42},
        {" +7 ", 7, 7},
        {"-0012", -12, -12},
        {"12ab", std::nullopt, 12},
        {"", std::nullopt, 0},
        {"-", std::nullopt, 0},
        {"--5", std::nullopt, 0},
        {"99999999999999999999", std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()},
        {"-9223372036854775808", std::numeric_limits<long long>::min(), std::numeric_limits<long long>::min()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ParseInt(r.text), r.strict);
        EXPECT_EQ(ParseIntLoose(r.text), r.loose);
    }
}

}  // namespace
