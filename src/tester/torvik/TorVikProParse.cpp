// The TORVIK PRO's replies read into the working test: each line of a "TRANSFER?" reply by its
// line index, the lines of a "CATALOG?" reply and the "MEMORY?" answer.
#include "tester/torvik/TorVikProParse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

#include "database/CableTypeCatalog.h"
#include "database/CablePairs.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "database/WiremapData.h"
#include "platform/Numbers.h"

namespace torvik {
namespace {

// Lines 13 to 19 carry nothing; a reply that has one is refused.
const LineSpec kLines[] = {
    {0, Split::None, nullptr, 0, ""},
    {1, Split::Commas, &ParseWiremapLine, 0, "W"},
    {2, Split::Commas, &ParsePairValueLine, ids::kLabelResistance, "R"},
    {3, Split::Commas, &ParsePairValueLine, ids::kLabelLength, "L"},
    {4, Split::Commas, &ParsePairValueLine, ids::kLabelCapacitance, "C"},
    {5, Split::Parentheses, &ParseNextLine, ids::kLabelNext, "N"},
    {6, Split::Parentheses, &ParsePairValueLine, ids::kLabelAttenuation, "T"},
    {7, Split::Commas, &ParseAcrLine, ids::kLabelAcr, "AC"},
    {8, Split::Parentheses, &ParsePairValueLine, ids::kLabelReturnLoss, "RL"},
    {9, Split::Commas, &ParsePairValueLine, ids::kLabelImpedance, "IM"},
    {10, Split::Commas, &ParseDelayLine, ids::kLabelDelay, "D"},
    {11, Split::Commas, &ParseNoiseLine, ids::kLabelNoise, "V"},
    {12, Split::CableLine, &ParseCableLine, 0, ""},
    {20, Split::Quotes, &ParseFiberLine, ids::kLabelFiberAutotest, "B"},
    {21, Split::Quotes, &ParseFiberLine, ids::kLabelFiberDiagnostic, "G"},
};

// Cuts a line into fields as its spec says. Field 0 is the line's result and later fields are
// values or flags. The switch covers every Split value, so no line comes back without its fields.
Fields SplitLine(const std::string& line, Split split)
{
    Fields fields;
    switch (split) {
    case Split::None: fields.push_back(line); break;
    case Split::Commas: SplitString(fields, line, ','); break;
    case Split::Parentheses: SplitString(fields, line, ',', '(', ')'); break;
    case Split::Quotes: SplitString(fields, line, ',', '"', '"'); break;
    // Turning both parentheses into double quotes lets the quote-aware split keep each
    // parenthesised group as one field with its commas inside. ParseCableLine later cuts field 1
    // at those commas into pair codes.
    case Split::CableLine: {
        std::string quoted = line;
        std::replace_if(quoted.begin(), quoted.end(), [](char c) { return c == '(' || c == ')'; }, '"');
        SplitString(fields, quoted, ',', '"', '"');
        break;
    }
    }
    return fields;
}

// A text from the context's label map takes precedence over the program's text for the same id.
// The map may be absent or may lack the id.
std::string LabelText(const ParseContext& ctx, StringId id)
{
    if (!ctx.labels) return ctx.program->String(id);
    auto it = ctx.labels->find(id);
    return it == ctx.labels->end() ? ctx.program->String(id) : it->second;
}

// A line that is only the word UNTESTED is taken by every parser that checks it, and nothing is
// recorded.
bool IsUntestedLine(const Fields& f)
{
    return f.size() == 1 && f[0] == "UNTESTED";
}

// Appends a result item ("label:value:flag") for each measured value among `order`, the
// flag of field k being character k of the flag field; then, when there was one, the
// sub-test item and the line's code. 0 when a value was measured, else 1.
int RecordValues(const Fields& f, std::initializer_list<std::size_t> order, const std::string& flags,
                 const LineSpec& line, const ParseContext& ctx, ParsedTest& out)
{
    // "X" marks a value that was not measured, and it gets no item. The flag index is k - 1
    // because field 0 is the result, so the first value field pairs with the flag field's first
    // character.
    const std::string label = LabelText(ctx, line.label);
    bool any = false;
    for (std::size_t k : order) {
        if (f[k] == "X") continue;
        out.resultItems.push_back(label + ":" + f[k] + ":" + flags[k - 1]);
        any = true;
    }
    // When every listed field is "X", the line is refused. No sub-test item or code is added.
    if (!any) return 1;
    out.subTestItems.push_back(label + ":" + f[0]);
    out.test[test_el::kTests] += std::string(line.code) + ":";
    return 0;
}

// Compares names without regard to case. The unsigned char cast keeps std::toupper defined for
// bytes above 127. Any name other than the three known ones gives 'X'.
char ModelLetterOfName(const std::string& text)
{
    auto same = [&](std::string_view name) {
        return text.size() == name.size() &&
               std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
               });
    };
    if (same("Channel")) return 'C';
    if (same("Basic Link")) return 'B';
    if (same("Flat")) return 'F';
    return 'X';
}

// '0' is excluded, so a 0 in the near-end string falls through to the no-pin branch of
// ParseWiremapLine.
bool IsPinDigit(char c)
{
    return c >= '1' && c <= '9';
}

// Cuts `text` at its first comma: the part before it, and `text` keeps the rest. Without a
// comma the whole text is the part and nothing is left.
std::string CutAtComma(std::string& text)
{
    // substr(0, npos) takes the whole text when there is no comma.
    const std::size_t comma = text.find(',');
    std::string part = text.substr(0, comma);
    text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    return part;
}

// An empty text counts as all digits. CatalogDate also requires 8 characters, so an empty date is
// still rejected.
bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Searches the fixed table in order. An index missing from the table gives null, and ParseLine
// refuses that line.
const LineSpec* SpecOf(int index)
{
    for (const LineSpec& spec : kLines)
        if (spec.index == index) return &spec;
    return nullptr;
}

// Example: "03/7/15" becomes parts 03, 07, 15. Year 3 is below 91, so the result is "20030715".
// "95/12/1" gives "19951201". A one-digit year such as "3/07/15" gives 7 characters and so an
// empty date.
std::string CatalogDate(const std::string& yymmdd)
{
    Fields parts;
    SplitString(parts, yymmdd, '/');
    if (parts.size() != 3) return {};
    for (std::size_t i = 1; i < 3; ++i)
        if (parts[i].size() == 1) parts[i].insert(0, 1, '0');
    const std::string century = ParseIntLoose(parts[0]) < 91 ? "20" : "19";
    std::string date = century + parts[0] + parts[1] + parts[2];
    return date.size() == 8 && AllDigits(date) ? date : std::string();
}

std::vector<CatalogLine> ReadCatalogLines(const std::string& reply)
{
    std::vector<CatalogLine> lines;
    MemoryFile file{reply, 0};
    std::string line;
    // Only the heading line is consumed here. If it cannot be read, the reply lists no tests.
    if (ReadUntil(line, file, '\n') == 0) return lines;  // the heading
    while (file.pos < file.data.size() && ReadUntil(line, file, '\n') > 0) {
        std::string rest = line;
        TrimString(rest);
        // The trimmed copy only detects blank lines. The fields are cut from the untrimmed line,
        // so the name, type, date and time keep any spaces the tester sent.
        if (rest.empty()) continue;
        rest = line;
        CatalogLine entry;
        entry.name = CutAtComma(rest);
        entry.type = CutAtComma(rest);
        entry.date = CatalogDate(CutAtComma(rest));
        entry.time = CutAtComma(rest);
        TrimString(rest);
        entry.status = rest;
        lines.push_back(entry);
    }
    return lines;
}

MemoryAnswer ReadMemoryAnswer(const std::string& reply)
{
    MemoryAnswer answer;
    std::string rest = reply;
    // Example: "A,B, 12 ,X1 " gives count 12 and tester id "X1". "A,,12,X1" is incomplete, so its
    // count stays 0 while the id is still read.
    const std::string first = CutAtComma(rest), second = CutAtComma(rest);
    std::string count = CutAtComma(rest);
    TrimString(count);
    answer.complete = !first.empty() && !second.empty() && !count.empty();
    answer.count = answer.complete ? ParseIntLoose(count) : 0;
    TrimString(rest);
    answer.testerId = rest;
    return answer;
}

int ParseLine(const std::string& line, int index, const ParseContext& ctx, ParsedTest& out)
{
    const LineSpec* spec = SpecOf(index);
    // An index with no spec refuses the line. Index 0 has a spec without a parser, so it is
    // accepted and nothing is recorded.
    if (!spec) return 1;
    if (!spec->parse) return 0;
    return spec->parse(SplitLine(line, spec->split), *spec, ctx, out);
}

int ParsePairValueLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out)
{
    if (IsUntestedLine(f)) return 0;
    // Seven fields are expected: the result, five values and a five-character flag field. The
    // values are recorded in the order 5, 3, 2, 1, 4.
    if (f.size() != 7 || f[6].size() != 5) return 1;
    return RecordValues(f, {5, 3, 2, 1, 4}, f[6], line, ctx, out);
}

int ParseDelayLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out)
{
    if (IsUntestedLine(f)) return 0;
    if (f.size() != 7 || f[6].size() != 5) return 1;
    // Fields 1 to 4 are the pair delays and field 5 the cable's skew. Each pair's row carries
    // its delay and, as the other road stores it, its skew: how far it lies above the shortest
    // measured delay. Without the tester's skew the rows carry the delay alone.
    static constexpr std::size_t kPairFields[] = {3, 2, 1, 4};
    // When field 5 is "X", the tester gave no skew and each pair row carries only its delay.
    const bool skewMeasured = f[5] != "X";
    double shortest = 0.0;
    bool any = false;
    // The first pass finds the shortest measured pair delay. "X" fields are skipped so they cannot
    // pull the minimum down to zero.
    for (std::size_t k : kPairFields) {
        if (f[k] == "X") continue;
        const double delay = ParseDoubleLoose(f[k]);
        shortest = any ? std::min(shortest, delay) : delay;
        any = true;
    }
    if (!any) return 1;
    const std::string label = LabelText(ctx, line.label);
    for (std::size_t k : kPairFields) {
        if (f[k] == "X") continue;
        // Example: delays 510, 505, 512, 508 make 505 the shortest. The first pair's item is then
        // "510," followed by FormatFixed of 5 with one decimal, then its flag.
        const std::string skew = skewMeasured ? "," + FormatFixed(ParseDoubleLoose(f[k]) - shortest, 1) : "";
        out.resultItems.push_back(label + ":" + f[k] + skew + ":" + f[6][k - 1]);
    }
    out.subTestItems.push_back(label + ":" + f[0]);
    out.test[test_el::kTests] += std::string(line.code) + ":";
    return 0;
}

int ParseNextLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out)
{
    if (IsUntestedLine(f)) return 0;
    // Fourteen fields are expected: the result, twelve values and a twelve-character flag field,
    // so every value has its own flag.
    if (f.size() != 14 || f[13].size() != 12) return 1;
    return RecordValues(f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, f[13], line, ctx, out);
}

int ParseAcrLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out)
{
    if (IsUntestedLine(f)) return 0;
    // Six fields are expected. Only fields 1 to 4 are recorded, while the flag field still has
    // five characters.
    if (f.size() != 6 || f[5].size() != 5) return 1;
    return RecordValues(f, {3, 2, 1, 4}, f[5], line, ctx, out);
}

int ParseNoiseLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out)
{
    if (IsUntestedLine(f)) return 0;
    // The noise line has no flag field: each value carries the whole result field. A short
    // line gives the values it has.
    const std::string label = LabelText(ctx, line.label);
    // The noise line is always taken, even when no value was recorded. Its sub-test item and code
    // are added regardless.
    for (std::size_t k : {5, 3, 2, 1, 4})
        if (k < f.size() && f[k] != "X") out.resultItems.push_back(label + ":" + f[k] + ":" + f[0]);
    out.subTestItems.push_back(label + ":" + f[0]);
    out.test[test_el::kTests] += std::string(line.code) + ":";
    return 0;
}

int ParseFiberLine(const Fields& f, const LineSpec& line, const ParseContext& ctx, ParsedTest& out)
{
    // Any line that does not split into exactly three fields is accepted with nothing recorded,
    // unlike the other parsers, which refuse such a line.
    if (f.size() != 3) return 0;
    const std::string label = LabelText(ctx, line.label);
    out.subTestItems.push_back(label + ":" + f[0]);
    // The result item has four parts: label, field 1, field 2 and then the result field 0.
    out.resultItems.push_back(label + ":" + f[1] + ":" + f[2] + ":" + f[0]);
    out.test[test_el::kTests] += std::string(line.code) + ":";
    return 0;
}

int ParseWiremapLine(const Fields& f, const LineSpec& line, const ParseContext&, ParsedTest& out)
{
    if (IsUntestedLine(f)) return 0;
    if (f.size() != 3) return 1;
    const std::string& nearEnd = f[1];
    const std::string& farEnd = f[2];
    // More than nine near-end positions would index past the nine masks, so such a line is
    // refused.
    if (nearEnd.size() > 9) return 1;

    // Pin masks 1 to 9; bit j stands for far-end pin j + 1. A position past the end of either
    // string holds no character: it connects nothing.
    std::array<unsigned, 9> masks{};
    auto at = [](const std::string& pins, std::size_t i) { return i < pins.size() ? pins[i] : '\0'; };
    for (std::size_t i = 0; i < masks.size() && i < nearEnd.size(); ++i) {
        const char n = nearEnd[i];
        const char far = at(farEnd, i);
        if (IsPinDigit(n)) {
            // Example: near "12" and far "21" set bit 1 in pin 1's mask and bit 0 in pin 2's mask.
            // The mask is chosen by the pin digit, not by the position.
            if (IsPinDigit(far)) masks[static_cast<std::size_t>(n - '1')] |= 1u << (far - '1');
        } else if (n == '.') {
            // A '.' empties the mask at its own position, including any bits that earlier
            // positions set there.
            masks[i] = 0;
        } else if (n >= '0' && n <= '9') {
            // Pin 0 is no pin.
        } else {
            // A group mark (a shield, a short): every far-end position that carries it.
            for (std::size_t j = 0; j < masks.size(); ++j)
                if (at(farEnd, j) == n) masks[i] |= 1u << j;
        }
    }
    std::string data;
    // Each of the nine masks is encoded in pin order into one string for the wiremap's data
    // element.
    for (unsigned m : masks) data += EncodeWiremapGroup(m);
    out.wiremap[wiremap_el::kData] = data;
    out.wiremap[wiremap_el::kResult] = f[0];
    out.test[test_el::kTests] += std::string(line.code) + ":";
    return 0;
}

int ParseCableLine(const Fields& f, const LineSpec&, const ParseContext& ctx, ParsedTest& out)
{
    // A cable line must have exactly twenty fields after the parentheses become quotes. Field 0 is
    // the cable's name and is also stored as its type.
    if (f.size() != 20) return 1;
    CCableRecord& c = out.cable;
    c[cable_el::kName] = f[0];
    c[cable_el::kType] = f[0];
    static const CCableTypeCatalog kNoCatalogue;
    CCableType entry;
    (void)(ctx.catalogue ? *ctx.catalogue : kNoCatalogue).LookupByName(f[0], entry, 0);

    Fields codes;
    SplitString(codes, f[1], ',');
    char cls = entry.m_cClass;
    // Only when the catalogue gives class 'U' is the class worked out from the pair codes in field
    // 1.
    if (cls == 'U') cls = CInstrument::ClassifyCable(codes, *ctx.program);

    const std::string notAvailable = ctx.program->String(ids::kNotAvailable);
    // A fiber class 'F' has no NVP, so all four NVP elements get the not-available text. Any other
    // class puts field 3 into all four.
    for (std::size_t i = 0; i < 4; ++i) c[cable_el::kNvp1 + i] = cls == 'F' ? notAvailable : f[3];

    struct Limit {
        std::size_t element;
        std::size_t field;
    };
    static constexpr Limit kLimits[] = {
        {cable_el::kOhmsLmt, 6},     {cable_el::kHiLngthLmt, 4}, {cable_el::kACRLmt, 13},
        {cable_el::kLoImpLmt, 14},   {cable_el::kHiImpLmt, 15},  {cable_el::kNEXTLmt, 12},
        {cable_el::kAttenLmt, 10},   {cable_el::kScnStrtFrq, 7}, {cable_el::kGrdStrtFrq, 7},
        {cable_el::kScnStpFrq, 8},   {cable_el::kGrdStpFrq, 8},  {cable_el::kRLLmt, 19},
        {cable_el::kDlyLmt, 18},
    };
    // Fields 7 and 8 each fill two elements: the scan and the grid start, and the scan and the
    // grid stop.
    for (const Limit& l : kLimits) c[l.element] = f[l.field];
    c[cable_el::kLoLngthLmt] = "0.0";
    // Field 5 is reparsed and rewritten with one decimal, not copied as sent.
    c[cable_el::kCapLmt] = FormatFixed(ParseDoubleLoose(f[5]), 1);
    c[cable_el::kNEXTModel] = std::string(1, ModelLetterOfName(f[11]));
    c[cable_el::kAttenModel] = std::string(1, ModelLetterOfName(f[9]));
    c[cable_el::kSkewLimit] = notAvailable;

    std::vector<std::string> labels;
    if (cls == 'C') {
        labels.push_back(ctx.program->String(ids::kCoaxPair));
    } else {
        // The tester lists the pairs in the order 3, 2, 1, 4; a short group gives what it has.
        for (std::size_t position : {3, 2, 1, 4}) {
            // Example: codes "a,b" skip positions 3 and 4 and give labels for codes[1] and then
            // codes[0]. Codes whose label is empty are dropped.
            if (position > codes.size()) continue;
            std::string label;
            FormatPairLabel(codes[position - 1], label);
            if (!label.empty()) labels.push_back(label);
        }
    }
    // Padding to four with empty strings ensures that all four pair elements are written, clearing
    // any stale labels.
    labels.resize(4);
    for (std::size_t i = 0; i < 4; ++i) c[cable_el::kPairA + i] = labels[i];

    c[cable_el::kSubType] = std::string(1, cls);
    c[cable_el::kStandard] = entry.m_strText3;
    return 0;
}

}  // namespace torvik
