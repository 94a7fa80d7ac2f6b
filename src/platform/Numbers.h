// Locale-free number text: a German desktop must still write "3.28", and tester replies
// must still parse. Every number the core formats or parses goes through here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Fixed-point text with `decimals` digits after a '.', rounded as printf's "%.*f" rounds.
std::string FormatFixed(double value, int decimals);
// Decimal text of an integer, as "%lld".
std::string FormatInt(long long value);

// A decimal number is a sign, digits with at most one decimal point (a digit on at least one
// side of it), and an exponent ("e" or "E", a sign, digits); nothing else is one: no "inf",
// "nan" or hexadecimal. A value beyond the range of a double is not a number either.

// The whole text must be one number (leading and trailing blanks allowed); nullopt otherwise.
[[nodiscard]] std::optional<double> ParseDouble(std::string_view text);
[[nodiscard]] std::optional<long long> ParseInt(std::string_view text);

// atof/atol semantics without the locale: leading whitespace is skipped, the longest number at
// the start is taken ("12,5" gives 12), and 0 is returned when there is none.
double ParseDoubleLoose(std::string_view text);
long long ParseIntLoose(std::string_view text);
