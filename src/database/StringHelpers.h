// Free helpers over texts that every subsystem uses: trimming and filling to a width,
// splitting a reply or file line into fields, reading one delimited line from an in-memory
// file, dates in the two forms the tables store, the next numbered name, a length in the
// display unit, and the test whether a code list holds a measurement code.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Display units of the "UseMeters" option.
inline constexpr int UNITS_FEET = 1;
inline constexpr int UNITS_METERS = 2;

// An in-memory file read from a position (a tester reply, a record file).
struct MemoryFile {
    std::string data;
    std::size_t pos = 0;
};

#include "platform/TextTrim.h"  // IsTextSpace and Trim, which the helpers below build on

// A command template with its first two "%s" filled in order, the inserts taken as plain
// text (never a printf format).
std::string FillFormat(const std::string& format, const std::string& first, const std::string& second);
// In place, the whitespace at both ends removed.
void TrimString(std::string& text);
// Trims leading whitespace, then fills in front up to `width`; longer texts stay as they are.
void PadLeft(std::string& text, std::size_t width);
void PadLeftWith(std::string& text, std::size_t width, char fill);
// Trims trailing whitespace, then fills behind up to `width`; never shortens.
void PadRight(std::string& text, std::size_t width);

// Appends the pieces of `text` cut at `separator`, each trimmed; empty pieces count. With
// quotes, a separator inside a quoted stretch is an ordinary character and the quotes are
// dropped; an opening quote alone serves as both. A stretch left open ends with the text.
void SplitString(std::vector<std::string>& out, std::string_view text, char separator, char openQuote = 0,
                 char closeQuote = 0);

// Reads from the file's position up to and including the first `delimiter`: returns the span
// in bytes and the text (cut at a NUL inside it), leaving the position after the delimiter.
// With no delimiter before the end, returns 0 with an empty text and leaves the position at
// the end, so a last line without a delimiter is never returned.
std::size_t ReadUntil(std::string& out, MemoryFile& file, char delimiter);

// Dates: CCYYMMDD inside the core, "DD-MMM-CCYY" as the tables' text form.
void TodayText(std::string& out);
void TodayDate(std::string& out);
// "20240305" -> "05-Mar-2024"; empty for a blank or impossible date.
std::string DateToText(std::string_view ccyymmdd);
// "05-Mar-2024" -> "20240305" (month names without regard to case); empty when not a date.
std::string TextToDate(std::string_view text);
// True for eight digits that name a real calendar day.
bool IsValidDate(std::string_view ccyymmdd);
// Replaces a CCYYMMDD text by the locale's short date; an invalid date gives an empty text.
void FormatShortDate(std::string& text);
// The time of day in the locale's own time format.
std::string FormatShortTime(const std::tm& time);

// The text with its letters in capitals: ASCII and the accented Latin letters (U+00E0 to
// U+00FE); every other character as it stands.
std::string UpperText(std::string_view text);

// The name with its trailing number raised by one: "Job" -> "Job1", "Job09" -> "Job10",
// "999" -> "1000". The digit run is incremented as text, so no length overflows.
void NextNumberedName(const std::string& name, std::string& out);

inline constexpr double kMetresPerFoot = 0.3048;

// A stored length in metres for display: feet (value / 0.3048, two decimals, "0.00" when the
// text is not a number) or metres (the text unchanged).
void FormatLength(const std::string& metres, std::string& out, int units);
// The name of the unit: string 480 for feet, 519 otherwise; false when the library lacks it.
bool LoadLengthUnit(std::string& out, int units);

// Three ways of asking whether a code list ("W:L:D:") holds a measurement code; each reader
// says which it uses, and they differ on purpose:
// the whole token: the list begins with code + ":" or holds ":" + code + ":";
bool HasCodeToken(std::string_view code, std::string_view list);
// code + ":" anywhere, so "L" is also found inside "RL:" and "N" inside "PN:";
bool HasCodeText(std::string_view code, std::string_view list);
// the code anywhere as plain text, colon or not ("T" is found in "AU:T:" and in "RT").
bool ContainsText(std::string_view list, std::string_view text);
