// How the TORVIK PRO's replies are read: the lines of a "TRANSFER?" reply by their line index
// (one line parser for each kind of line), the lines of a "CATALOG?" reply and the
// "MEMORY?" answer. All are functions of the reply's text and a context; none keeps state.
#pragma once
#include <string>
#include <vector>

#include "seams/StringIds.h"
#include "tester/Instrument.h"

class CCableTypeCatalog;
class IProgramServices;

namespace torvik {

using Fields = std::vector<std::string>;

// What the lines of one reply are read with.
struct ParseContext {
    const CCableTypeCatalog* catalogue = nullptr;  // null: every cable type is unknown
    const MeasurementLabels* labels = nullptr;     // null: the language's texts of the moment
    const IProgramServices* program = nullptr;     // the texts of string ids; never null
};

// How a line is cut into fields before its parser sees it.
enum class Split {
    None,         // the overall line: not split
    Commas,       // at every comma
    Parentheses,  // at commas, but not inside "(...)"
    Quotes,       // at commas, but not inside a double-quoted stretch
    CableLine,    // "(" and ")" turned into double quotes first, then as Quotes
};

struct LineSpec;
using LineParser = int (*)(const Fields& fields, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);

// One line index of a reply: how it is split, which parser reads it, the message whose text
// labels its items, and the code it adds to the test's Tests field.
struct LineSpec {
    int index;
    Split split;
    LineParser parse;  // null: accepted with nothing recorded
    StringId label;
    const char* code;
};

// The spec of a line index; null for an index no line may have (13 to 19, above 21, negative).
const LineSpec* SpecOf(int index);

// ---- Reply line parsers: 0 the line is taken, 1 it is refused ----
// One trimmed, non-empty reply line by its line index, split as its index says.
int ParseLine(const std::string& line, int index, const ParseContext& ctx, ParsedTest& out);
int ParseWiremapLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);
int ParsePairValueLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);
int ParseDelayLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);
int ParseNextLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);
int ParseAcrLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);
int ParseNoiseLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);
int ParseCableLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);
int ParseFiberLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out);

// One line of a "CATALOG?" reply, cut at its first four commas; the status (the rest) is
// trimmed, the other fields stand as the tester sent them. The date is CCYYMMDD, or empty
// when the tester's YY/MM/DD did not give one.
struct CatalogLine {
    std::string name, type, date, time, status;
    bool Complete() const
    {
        return !name.empty() && !type.empty() && !date.empty() && !time.empty() && !status.empty();
    }
};

// The listed tests of a "CATALOG?" reply: its first line is a heading and never a test; lines
// end at a line feed (a last line without one is not read); a blank line lists nothing.
std::vector<CatalogLine> ReadCatalogLines(const std::string& reply);
// YY/MM/DD as CCYYMMDD: years 00 to 90 are 2000 to 2090, 91 to 99 are 1991 to 1999; a one-digit
// month or day is taken with a 0 in front. Empty for anything that does not give 8 digits.
std::string CatalogDate(const std::string& yymmdd);

// The "MEMORY?" answer: two fields the driver does not use, the count of stored tests and the
// tester id. `complete` is false when one of the first three fields is empty.
struct MemoryAnswer {
    bool complete = false;
    long long count = 0;
    std::string testerId;  // the text after the third comma, trimmed; may be empty
};
MemoryAnswer ReadMemoryAnswer(const std::string& reply);

}  // namespace torvik
