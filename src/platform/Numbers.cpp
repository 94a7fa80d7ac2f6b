#include "platform/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/TextTrim.h"

namespace {

// Parses the integer at the start of text; `used` receives the characters consumed (0: none).
// Out-of-range values saturate, as strtoll does.
long long ParseIntPrefix(std::string_view text, std::size_t& used)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsTextSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    used = 0;
    unsigned long long magnitude = 0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    auto r = std::from_chars(first, last, magnitude, 10);
    if (r.ptr == first) return 0;
    used = static_cast<std::size_t>(r.ptr - text.data());
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (r.ec == std::errc::result_out_of_range || magnitude > kMax + (negative ? 1 : 0))
        return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at the start of `text` (after blanks), read without the locale; `used`
// receives the characters consumed, 0 when there is no number there.
double ParseDoublePrefix(std::string_view text, std::size_t& used)
{
    used = 0;
    std::size_t pos = 0;
    while (pos < text.size() && IsTextSpace(text[pos])) ++pos;
    const std::size_t sign = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t mantissa = pos;
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only with a digit in it: "5e" is the number 5 followed by a letter.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exp = pos + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        if (exp < text.size() && IsDigit(text[exp])) {
            while (exp < text.size() && IsDigit(text[exp])) ++exp;
            pos = exp;
        }
    }
    // from_chars takes neither a '+' nor the locale, and the scan above has already refused
    // everything but the decimal form.
    double value = 0.0;
    const char* first = text.data() + mantissa;
    const char* last = text.data() + pos;
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last) return 0.0;
    used = pos;
    return text[sign] == '-' ? -value : value;
}

}  // namespace

std::string FormatFixed(double value, int decimals)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string FormatInt(long long value)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::optional<double> ParseDouble(std::string_view text)
{
    text = Trim(text);
    std::size_t used = 0;
    double v = ParseDoublePrefix(text, used);
    if (used == 0 || used != text.size()) return std::nullopt;
    return v;
}

std::optional<long long> ParseInt(std::string_view text)
{
    text = Trim(text);
    std::size_t used = 0;
    long long v = ParseIntPrefix(text, used);
    if (used == 0 || used != text.size()) return std::nullopt;
    return v;
}

double ParseDoubleLoose(std::string_view text)
{
    std::size_t used = 0;
    return ParseDoublePrefix(text, used);
}

long long ParseIntLoose(std::string_view text)
{
    std::size_t used = 0;
    return ParseIntPrefix(text, used);
}
