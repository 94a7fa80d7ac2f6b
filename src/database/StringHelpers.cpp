/*
 * Text helpers shared by the database code, built over Trim and over the number formatting of the
 * numbers header. Dates move between the stored CCYYMMDD form, the DD-MMM-CCYY text form and the
 * locale's short form. Each of these conversions checks the date through IsValidDate before it
 * builds anything. Today reads the local clock on each call. The helpers keep no state of their
 * own; only kMonths is shared, by the two text-form conversions.
 */
#include "database/StringHelpers.h"

#include <array>
#include <cstring>
#include <ctime>
#include <langinfo.h>

#include "database/ProgramGlobals.h"
#include "platform/Numbers.h"

namespace {

// The names are fixed English abbreviations, whatever the locale. The index is month minus one,
// and TextToDate matches against them without regard to case.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool AllDigits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // The loop lets an empty text through, so it is refused here.
    return !s.empty();
}

int DigitsValue(std::string_view s)
{
    int v = 0;
    // The caller checks the digits first. The texts here are at most four digits long, so the int
    // cannot overflow.
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This is the Gregorian rule: 1900 is not a leap year, 2000 is.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must already be in 1..12, because it indexes kDays; IsValidDate checks it before
    // calling.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::tm Today()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&now, &tm);
    return tm;
}

std::string TwoDigits(int v)
{
    // Only the last two digits are kept: 7 gives "07", 123 gives "23".
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

std::string FillFormat(const std::string& format, const std::string& first, const std::string& second)
{
    std::string out;
    int filled = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only two inserts are made. With "run %s on %s %s" and inserts "a" and "b", the result is
        // "run a on b %s". A '%' before any other character is copied as it stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && filled < 2) {
            out += filled++ == 0 ? first : second;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void TrimString(std::string& text)
{
    text = std::string(Trim(text));
}

void PadLeftWith(std::string& text, std::size_t width, char fill)
{
    // Only the left end is trimmed, so trailing blanks count toward the width: "  ab " at width 6
    // becomes "   ab ".
    text = std::string(Trim(text, TrimEnd::Left));
    if (text.size() < width) text.insert(0, width - text.size(), fill);
}

void PadLeft(std::string& text, std::size_t width) { PadLeftWith(text, width, ' '); }

void PadRight(std::string& text, std::size_t width)
{
    // The right-trimmed view starts where the text starts, so its size is the length to keep.
    text.resize(Trim(text, TrimEnd::Right).size());
    if (text.size() < width) text.append(width - text.size(), ' ');
}

void SplitString(std::vector<std::string>& out, std::string_view text, char separator, char openQuote,
                 char closeQuote)
{
    if (openQuote && !closeQuote) closeQuote = openQuote;
    std::string piece;
    bool quoted = false;
    auto flush = [&] {
        TrimString(piece);
        out.push_back(piece);
        piece.clear();
    };
    for (char c : text) {
        // Once inside a quoted stretch, the opening quote is ordinary text when it differs from
        // the closing one. Example: "a, 'b,c' ,d" cut at ',' with quote '\'' gives "a", "b,c" and
        // "d".
        if (openQuote && !quoted && c == openQuote) {
            quoted = true;
        } else if (quoted && c == closeQuote) {
            quoted = false;
        } else if (!quoted && c == separator) {
            flush();
        } else {
            piece += c;
        }
    }
    // The last piece is always appended, so an empty text yields one empty piece and "a," yields
    // "a" and "".
    flush();
}

std::size_t ReadUntil(std::string& out, MemoryFile& file, char delimiter)
{
    out.clear();
    if (file.data.empty() || file.pos >= file.data.size()) return 0;
    std::size_t found = file.data.find(delimiter, file.pos);
    if (found == std::string::npos) {
        file.pos = file.data.size();
        return 0;
    }
    // The span includes the delimiter, and so does the text. Example: data "AB\nC" at position 0
    // with '\n' gives span 3, text "AB\n" and position 3. The next call finds no '\n', moves to 4
    // and returns 0, so "C" is not returned.
    std::size_t span = found + 1 - file.pos;
    std::string_view text(file.data.data() + file.pos, span);
    out.assign(text.substr(0, text.find('\0')));
    file.pos += span;
    return span;
}

void TodayDate(std::string& out)
{
    std::tm tm = Today();
    // The year is not padded; tm_mon counts from 0, hence the + 1.
    out = FormatInt(tm.tm_year + 1900) + TwoDigits(tm.tm_mon + 1) + TwoDigits(tm.tm_mday);
}

void TodayText(std::string& out)
{
    std::string date;
    TodayDate(date);
    out = DateToText(date);
}

bool IsValidDate(std::string_view d)
{
    if (d.size() != 8 || !AllDigits(d)) return false;
    int year = DigitsValue(d.substr(0, 4));
    int month = DigitsValue(d.substr(4, 2));
    int day = DigitsValue(d.substr(6, 2));
    // Year 0000 is refused, along with month 00, day 00 and days past the end of the month, such
    // as 20230229.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::string DateToText(std::string_view d)
{
    if (!IsValidDate(d)) return {};
    int month = DigitsValue(d.substr(4, 2));
    // For "20240305", month 3 selects kMonths[2], "Mar", giving "05-Mar-2024".
    return std::string(d.substr(6, 2)) + "-" + kMonths[static_cast<std::size_t>(month - 1)] + "-" +
           std::string(d.substr(0, 4));
}

std::string TextToDate(std::string_view text)
{
    // The dashes must stand at fixed places, so "5-Mar-2024" (ten characters) is refused.
    if (text.size() != 11 || text[2] != '-' || text[6] != '-') return {};
    std::string_view day = text.substr(0, 2), mon = text.substr(3, 3), year = text.substr(7, 4);
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
        // The text is eleven characters long, so three characters are there to compare. The day
        // and year are not checked here; IsValidDate on the built text refuses non-digits in them.
        if (strncasecmp(kMonths[m], mon.data(), 3) != 0) continue;
        std::string d = std::string(year) + TwoDigits(static_cast<int>(m) + 1) + std::string(day);
        return IsValidDate(d) ? d : std::string();
    }
    return {};
}

void FormatShortDate(std::string& text)
{
    if (!IsValidDate(text)) {
        text.clear();
        return;
    }
    std::tm tm{};
    // Only the date fields are set; the rest of the struct stays zero.
    tm.tm_year = DigitsValue(std::string_view(text).substr(0, 4)) - 1900;
    tm.tm_mon = DigitsValue(std::string_view(text).substr(4, 2)) - 1;
    tm.tm_mday = DigitsValue(std::string_view(text).substr(6, 2));
    // The locale's own short-date picture (what "%x" gives), asked for directly so that the
    // compiler does not take it for a two-digit-year format.
    const char* picture = nl_langinfo(D_FMT);
    char buf[64];
    // If the formatted date does not fit in the buffer, strftime returns 0 and the text becomes
    // empty.
    std::size_t n = std::strftime(buf, sizeof buf, picture && *picture ? picture : "%m/%d/%Y", &tm);
    text.assign(buf, n);
}

std::string FormatShortTime(const std::tm& time)
{
    // The locale's time picture (what "%X" gives), asked for directly as for the date.
    const char* picture = nl_langinfo(T_FMT);
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, picture && *picture ? picture : "%H:%M:%S", &time);
    return std::string(buf, n);
}

std::string UpperText(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            // ASCII capitals lie 0x20 below their small letters.
            out[i] = static_cast<char>(c - 0x20);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE but U+00F7 (the division sign): C3 A0..BE becomes C3 80..9E.
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            // The continuation byte is stepped over whether or not it changed. Example: "é", C3
            // A9, becomes C3 89, "É".
            ++i;
        }
    }
    return out;
}

void NextNumberedName(const std::string& name, std::string& out)
{
    // start goes back over the trailing run of digits; for "Job09" it stops before "09".
    std::size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    std::string digits = name.substr(start);
    // Drop leading zeros as a number would, then add one with carries.
    std::size_t nz = digits.find_first_not_of('0');
    // With no digits, or only zeros, the number starts from "0", so "Job" and "Job00" both become
    // "Job1".
    digits = nz == std::string::npos ? "0" : digits.substr(nz);
    std::size_t i = digits.size();
    while (i > 0) {
        if (digits[i - 1] != '9') {
            ++digits[i - 1];
            break;
        }
        digits[i - 1] = '0';
        --i;
    }
    // i reaches 0 only when every digit was 9 and became 0: "99" turns into "00" and then "100".
    if (i == 0) digits.insert(0, 1, '1');
    out = name.substr(0, start) + digits;
}

void FormatLength(const std::string& metres, std::string& out, int units)
{
    if (units == UNITS_FEET)
        out = FormatFixed(ParseDoubleLoose(metres) / kMetresPerFoot, 2);
    else
        out = metres;
}

bool LoadLengthUnit(std::string& out, int units)
{
    out = theGlobals.String(units == UNITS_FEET ? ids::kUnitFeet : ids::kUnitMetres);
    // An empty string means the string library has no entry for the unit.
    return !out.empty();
}

bool HasCodeToken(std::string_view code, std::string_view list)
{
    std::string token = std::string(code) + ":";
    // The first token has no colon before it, so it is tested at the start of the list.
    if (list.substr(0, token.size()) == token) return true;
    // For code "L", the list "RL:L:" matches through ":L:", but "RL:" alone does not match.
    return list.find(":" + token) != std::string_view::npos;
}

bool HasCodeText(std::string_view code, std::string_view list)
{
    return ContainsText(list, std::string(code) + ":");
}

bool ContainsText(std::string_view list, std::string_view text)
{
    return list.find(text) != std::string_view::npos;
}
