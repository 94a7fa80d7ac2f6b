#include "tester/quorvex/QuorvexParse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <iterator>

#include "database/CableTypeCatalog.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "database/WiremapData.h"
#include "platform/Numbers.h"

namespace quorvex {
namespace {

// A value the wire carries in tenths, as the cable record keeps it ("%.1lf" of field / 10).
std::string Tenths(const std::string& field)
{
    // Parses loosely and divides by ten, keeping one decimal: "123" becomes "12.3".
    return FormatFixed(ParseDoubleLoose(field) / 10.0, 1);
}

// Only "4" and "5" have letters of their own; any other field, including an empty one, gives "X".
std::string ModelLetterOfCode(const std::string& field)
{
    if (field == "4") return "C";
    if (field == "5") return "B";
    return "X";
}

// P values of a limit curve in tenths, joined by ",".
std::string Curve(const std::vector<std::string>& fields, std::size_t first, int points)
{
    // Reads fields[first] to fields[first + points - 1] without a bounds check, so the caller must
    // first check the field count: three points "10","25","300" give "1.0,2.5,30.0".
    std::string out;
    for (int i = 0; i < points; ++i) {
        if (i) out += ',';
        out += Tenths(fields[first + i]);
    }
    return out;
}

// Splits on commas, passing '(' and ')' to SplitString as the grouping characters.
std::vector<std::string> SplitGrouped(const std::string& line)
{
    std::vector<std::string> fields;
    SplitString(fields, line, ',', '(', ')');
    return fields;
}

// A measurement reported as untested adds nothing, and its callers treat it as a good line.
bool IsUntested(const std::vector<std::string>& fields)
{
    return fields.size() == 1 && fields[0] == "UNTESTED";
}

// The type is compared with the mask entries, groupSize fields make one item, and code is appended
// to the test's list of tests.
struct GroupedMeasurement {
    std::uint16_t type;
    int groupSize;
    StringId label;
    const char* code;
};

// The measurements carried as groups of fields; the wiremap and fibre loss are apart.
constexpr std::array<GroupedMeasurement, 14> kGrouped = {{
    {kResistance, 2, ids::kLabelResistance, "R"},
    {kLength, 2, ids::kLabelLength, "L"},
    {kCapacitance, 2, ids::kLabelCapacitance, "C"},
    {kNext, 4, ids::kLabelNext, "N"},
    {kAttenuation, 4, ids::kLabelAttenuation, "T"},
    {kAcr, 4, ids::kLabelAcr, "AC"},
    {kReturnLoss, 4, ids::kLabelReturnLoss, "RL"},
    {kImpedance, 2, ids::kLabelImpedance, "IM"},
    {kDelay, 3, ids::kLabelDelay, "D"},
    {kPowerSumNext, 4, ids::kLabelPsNext, "PN"},
    {kPowerSumAcr, 4, ids::kLabelPsAcr, "PA"},
    {kH, 2, ids::kLabelH, "H"},
    {kElfext, 4, ids::kLabelElfext, "FE"},
    {kPowerSumFext, 4, ids::kLabelPsFext, "PF"},
}};

// With a label map, an id missing from the map gives an empty label; it does not fall back to the
// program string.
std::string Label(const ParseContext& ctx, StringId id)
{
    if (!ctx.labels) return ctx.program->String(id);
    auto it = ctx.labels->find(id);
    return it == ctx.labels->end() ? std::string() : it->second;
}

// Reads lines 0 to 8 and the measurement lines; false at the first bad line.
bool ParseLines(const std::vector<std::string>& lines, ParseContext& ctx, bool skipBareLineEnds, ParsedTest& out)
{
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.empty()) continue;
        const int ln = static_cast<int>(n);
        int r = 0;
        if (n <= 3) {
            std::vector<std::string> fields;
            SplitString(fields, line, ',');
            r = ParseHeaderLine(fields, ln, ctx, out);
        } else if (n <= 8) {
            r = ParseCableLine(line, ln, ctx, out);
        } else if (!(skipBareLineEnds && line.size() == 1)) {
            r = ParseMeasurementLine(line, ln, ctx, out);
        }
        if (r != 0) return false;
    }
    return true;
}

int ParseWiremapLine(const std::vector<std::string>& fields, ParsedTest& out);
// The measurements carried as groups of fields, one item per group.
int ParseGroupLine(const std::vector<std::string>& fields, int groupSize, const std::string& label, const char* code,
                   ParsedTest& out);

}  // namespace

// Stops at the end of the text or when ReadUntil reads nothing.
std::vector<std::string> ReplyLines(const std::string& reply, char lineEnd)
{
    std::vector<std::string> lines;
    MemoryFile file{reply, 0};
    std::string line;
    while (file.pos < file.data.size() && ReadUntil(line, file, lineEnd) > 0) lines.push_back(line);
    return lines;
}

int CurvePointsOf(int model)
{
    return model == model::kQX2731 ? 13 : 11;
}

// The markers are searched for anywhere in the line, not only at its start.
bool IsErrorReply(const std::string& line)
{
    return line.find("ERR = ") != std::string::npos || line.find("Huh?") != std::string::npos ||
           line.find("Bad ") != std::string::npos;
}

int ParseHeaderLine(const std::vector<std::string>& fields, int lineNumber, const ParseContext& ctx,
                    ParsedTest& out)
{
    CTestRecord& t = out.test;
    switch (lineNumber) {
    case 0:
        if (fields.size() != 3) return 1;
        t[test_el::kFrom] = fields[0];
        t[test_el::kTo] = fields[1];
        t[test_el::kResult] = fields[2];
        return 0;
    case 1:
        if (fields.size() != 1) return 1;
        t[test_el::kOperator] = fields[0];
        return 0;
    case 2:
        if (fields.size() >= 3) {
            t[test_el::kFESerialNo] = fields[0];
            t[test_el::kNEBattVolt] = fields[1];
            t[test_el::kFEBattVolt] = fields[2];
        } else {
            const std::string none = ctx.program->String(ids::kNotAvailable);
            t[test_el::kFESerialNo] = t[test_el::kNEBattVolt] = t[test_el::kFEBattVolt] = none;
        }
        return 0;
    default:
        return 0;
    }
}

// Rejects a line number outside 4 to 8 itself, so it can be called directly.
int ParseCableLine(const std::string& line, int lineNumber, ParseContext& ctx, ParsedTest& out)
{
    if (lineNumber < 4 || lineNumber > 8) return 1;
    return ParseCableFields(SplitGrouped(line), lineNumber, ctx, out);
}

void SetMeasurementMask(const std::string& text, ParseContext& ctx)
{
    ctx.measurementLines.clear();
    const long long mask = ParseIntLoose(text);
    for (int bit = 0; bit < 16; ++bit)
        if (mask & (1LL << bit)) ctx.measurementLines.push_back(static_cast<std::uint16_t>(1u << bit));
}

namespace {

// The cable's pairs from line 5's pair codes, which carry the two pin numbers in their high and
// low four bits: in the order present, or the coax pair; a fibre names none. An unknown class
// is judged from the pairs in their places.
void SetCablePairs(const std::vector<std::string>& f, const ParseContext& ctx, CCableRecord& c)
{
    // Pair codes are read from f[3] to f[6]. Code 18 gives "1,2", because 18 / 16 = 1 and 18 % 16
    // = 2. A code below 1 is skipped. present packs the pairs to the front and is then padded to
    // four with empty strings, while byPlace keeps each pair at its own index.
    std::vector<std::string> present, byPlace(4);
    for (int i = 0; i < 4; ++i) {
        const long long code = ParseIntLoose(f[3 + i]);
        if (code < 1) continue;
        std::string pair{static_cast<char>('0' + code / 16), ',', static_cast<char>('0' + code % 16)};
        present.push_back(pair);
        byPlace[i] = pair;
    }
    present.resize(4);
    // The class is reclassified before the fibre and coax checks, so a "U" cable classified as "F"
    // or "C" takes those branches.
    if (c[cable_el::kSubType] == "U")
        c[cable_el::kSubType] = std::string(1, CInstrument::ClassifyCable(byPlace, *ctx.program));
    if (c[cable_el::kSubType] == "F") return;
    if (c[cable_el::kSubType] == "C") {
        c[cable_el::kPairA] = ctx.program->String(ids::kCoaxPair);
        c[cable_el::kPairB].clear();
        c[cable_el::kPairC].clear();
        c[cable_el::kPairD].clear();
    } else {
        for (int i = 0; i < 4; ++i) c[cable_el::kPairA + i] = present[i];
    }
}

// Line 5: the cable type as the catalogue knows its number, its pairs, adaptors, the
// measurement mask, the NVPs and the frequencies.
int ParseCableTypeLine(const std::vector<std::string>& f, ParseContext& ctx, CCableRecord& c)
{
    // The line must have exactly 22 fields. The lookup uses the type number in f[2] and the
    // adaptor in f[8]. Without a catalogue, an empty static one is searched.
    if (f.size() != 22) return 1;
    static const CCableTypeCatalog kNoCatalogue;
    const CCableTypeCatalog& catalogue = ctx.catalogue ? *ctx.catalogue : kNoCatalogue;
    CCableType entry;
    const bool found = catalogue.LookupByNumber(static_cast<int>(ParseIntLoose(f[2])), entry,
                                                static_cast<int>(ParseIntLoose(f[8])));
    c[cable_el::kName] = found && !ctx.manufacturerCable ? entry.m_strText2 : f[0];
    c[cable_el::kType] = entry.m_strName;
    c[cable_el::kSubType] = std::string(1, entry.m_cClass);
    c[cable_el::kStandard] = entry.m_strText3;
    SetCablePairs(f, ctx, c);
    c[cable_el::kPinout] = f[7];
    c[cable_el::kNEAdaptor] = f[8];
    c[cable_el::kFEAdaptor].clear();
    c[cable_el::kInfo] = f[10];
    c[cable_el::kAllowance] = f[11];
    SetMeasurementMask(f[12], ctx);
    // Read after SetCablePairs, so a cable reclassified as fibre counts here. Each NVP is divided
    // by 100 to two decimals ("69" becomes "0.69"), and an empty NVP or a fibre cable gives the
    // not-available string.
    const bool fibre = c[cable_el::kSubType] == "F";
    for (int i = 0; i < 4; ++i) {
        const std::string& nvp = f[13 + i];
        c[cable_el::kNvp1 + i] = !nvp.empty() && !fibre ? FormatFixed(ParseDoubleLoose(nvp) / 100.0, 2)
                                                         : ctx.program->String(ids::kNotAvailable);
    }
    c[cable_el::kBandWidth] = f[17];
    c[cable_el::kScnStrtFrq] = f[18];
    c[cable_el::kScnStpFrq] = f[19];
    c[cable_el::kGrdStrtFrq] = f[20];
    c[cable_el::kGrdStpFrq] = f[21];
    return 0;
}

// Line 6: the module, the length, impedance, delay, skew, capacitance and resistance limits,
// and the attenuation's limit and curve of `p` points.
int ParseLimitsLine(const std::vector<std::string>& f, int p, CCableRecord& c)
{
    // Needs 13 + p fields: 24 for 11 points, 26 for 13. The field f[1] is not read, and the curve
    // starts at f[13].
    if (f.size() != static_cast<std::size_t>(13 + p)) return 1;
    c[cable_el::kModuleCode] = f[0];
    c[cable_el::kHiLngthLmt] = Tenths(f[2]);
    c[cable_el::kLoLngthLmt] = Tenths(f[3]);
    c[cable_el::kHiImpLmt] = Tenths(f[4]);
    c[cable_el::kLoImpLmt] = Tenths(f[5]);
    c[cable_el::kDlyLmt] = Tenths(f[6]);
    c[cable_el::kSkewLimit] = Tenths(f[7]);
    c[cable_el::kCapLmt] = Tenths(f[8]);
    c[cable_el::kOhmsLmt] = Tenths(f[9]);
    c[cable_el::kAttenLngth] = f[10];
    c[cable_el::kAttenModel] = ModelLetterOfCode(f[11]);
    c[cable_el::kAttenLmt] = Tenths(f[12]);
    c[cable_el::kAttenList] = Curve(f, 13, p);
    return 0;
}

// Line 7 (NEXT and ACR) or 8 (return loss and FEXT): each one's limit, model and curve.
int ParseCurvesLine(const std::vector<std::string>& f, bool next, int p, CCableRecord& c)
{
    // Needs 4 + 2p fields: a limit, a model and p points for each of the two curves. With p = 11
    // the second limit is f[13], its model f[14] and its curve f[15] to f[25].
    if (f.size() != static_cast<std::size_t>(4 + 2 * p)) return 1;
    c[next ? cable_el::kNEXTLmt : cable_el::kRLLmt] = Tenths(f[0]);
    c[next ? cable_el::kNEXTModel : cable_el::kRLModel] = ModelLetterOfCode(f[1]);
    c[next ? cable_el::kNextList : cable_el::kRLList] = Curve(f, 2, p);
    c[next ? cable_el::kACRLmt : cable_el::kFEXTLmt] = Tenths(f[2 + p]);
    c[next ? cable_el::kACRModel : cable_el::kFEXTModel] = ModelLetterOfCode(f[3 + p]);
    c[next ? cable_el::kAcrList : cable_el::kFextList] = Curve(f, 4 + p, p);
    return 0;
}

}  // namespace

int ParseCableFields(const std::vector<std::string>& f, int lineNumber, ParseContext& ctx, ParsedTest& out)
{
    switch (lineNumber) {
    case 4:
        if (f.size() != 1) return 1;
        ctx.manufacturerCable = f[0] == "Manufacturer";
        return 0;
    case 5: return ParseCableTypeLine(f, ctx, out.cable);
    case 6: return ParseLimitsLine(f, ctx.curvePoints, out.cable);
    case 7:
    case 8: return ParseCurvesLine(f, lineNumber == 7, ctx.curvePoints, out.cable);
    default: return 1;
    }
}

// A line past the last mask entry is ignored and not an error. A mask bit that names no known type
// makes the line bad.
int ParseMeasurementLine(const std::string& line, int lineNumber, const ParseContext& ctx, ParsedTest& out)
{
    const std::vector<std::string> fields = SplitGrouped(line);
    const int k = lineNumber - 9;
    if (k < 0 || k >= static_cast<int>(ctx.measurementLines.size())) return 0;
    const std::uint16_t type = ctx.measurementLines[k];
    if (type == kWiremap) return ParseWiremapLine(fields, out);
    if (type == kIgnored) return 0;
    if (type == kAttenuation && out.cable[cable_el::kSubType] == "F")
        return ParseGroupLine(fields, 5, Label(ctx, ids::kLabelFiber), "FI", out);
    auto it = std::find_if(kGrouped.begin(), kGrouped.end(), [&](const auto& g) { return g.type == type; });
    if (it == kGrouped.end()) return 1;
    return ParseGroupLine(fields, it->groupSize, Label(ctx, it->label), it->code, out);
}

std::optional<ParsedTest> ParseReply(const std::string& reply, ParseContext ctx)
{
    ParsedTest out;
    const std::vector<std::string> lines = ReplyLines(reply, '\r');
    // Only the first line can be the tester's refusal; later lines are data.
    if (!lines.empty() && IsErrorReply(lines.front())) return std::nullopt;
    // ctx is a copy, so the mask and the manufacturer flag set while parsing never reach the
    // caller's context.
    if (!ParseLines(lines, ctx, false, out)) return std::nullopt;
    // A reply cut short is no test: the fixed lines and every announced measurement line
    // must have arrived.
    if (lines.size() < 9 + ctx.measurementLines.size()) return std::nullopt;
    return out;
}

// Lines end in '\n'. An image text is not checked for a refusal or for missing lines, only for bad
// lines.
std::optional<ParsedTest> ParseImageText(const std::string& text, ParseContext ctx)
{
    ParsedTest out;
    // The writer leaves a measurement with no item (no pair present) as a bare line end,
    // which would make the whole test a bad one: such a test is stored without it.
    if (!ParseLines(ReplyLines(text, '\n'), ctx, true, out)) return std::nullopt;
    return out;
}

namespace {

// The group count is truncated, so trailing fields that fill no whole group are ignored. For a
// group of four, the second field is scaled by 1000 and rounded: "12.5","0.25","30","P" gives the
// value "250,12.5,30". The letter is always the group's last field, and a single F in either case
// fails the whole sub-test.
int ParseGroupLine(const std::vector<std::string>& fields, int groupSize, const std::string& label, const char* code,
                   ParsedTest& out)
{
    if (IsUntested(fields)) return 0;
    const std::size_t groups = fields.size() / groupSize;
    bool failed = false;
    std::size_t taken = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string* a = &fields[g * groupSize];
        const std::string& letter = a[groupSize - 1];
        std::string value;
        switch (groupSize) {
        case 2: value = a[0]; break;
        case 3: value = a[0] + "," + a[1]; break;
        case 4: value = FormatFixed(ParseDoubleLoose(a[1]) * 1000.0, 0) + "," + a[0] + "," + a[2]; break;
        default: value = a[3] + "," + letter + "," + a[0] + "," + a[1] + "," + a[2]; break;
        }
        // An unmeasured pair; fibre groups carry no such mark.
        if (groupSize < 5 && a[0] == "X") continue;
        out.resultItems.push_back(label + ":" + value + ":" + letter);
        if (letter.size() == 1 && std::toupper(static_cast<unsigned char>(letter[0])) == 'F') failed = true;
        ++taken;
    }
    // A line that names a measurement but measures no pair is a bad line.
    if (taken == 0) return 1;
    out.subTestItems.push_back(label + ":" + (failed ? "F" : "P"));
    out.test[test_el::kTests] += std::string(code) + ":";
    return 0;
}

// The far map is cut to nine characters only when it is longer than ten, and the remainder from
// position 9 on holds the short letters. With four or more fields the third is the suffix; with
// three, the suffix is "0" and the third field is the result.
int ParseWiremapLine(const std::vector<std::string>& fields, ParsedTest& out)
{
    if (IsUntested(fields)) return 0;
    // Without both maps and a result letter the line is not a wiremap.
    if (fields.size() < 3) return 1;
    const std::string& nearMap = fields[0];
    std::string farMap = fields[1];
    std::string shorts;
    if (farMap.size() > 10) {
        shorts = farMap.substr(9);
        farMap.resize(9);
    }
    const std::string suffix = fields.size() >= 4 ? fields[2] : "0";
    const std::string result = fields.size() >= 4 ? fields[3] : fields[2];
    if (nearMap.size() > 9) return 1;

    // Positions past a short map read as no connection.
    auto at = [](const std::string& map, int p) { return p < static_cast<int>(map.size()) ? map[p] : '\0'; };
    auto isPin = [](char ch) { return ch >= '1' && ch <= '9'; };
    std::array<unsigned, 9> masks{};
    // Builds one bit mask per pin position. A near 'a' marks the other near 'a' positions plus
    // 0x0800. A far 'a' marks the other far 'a' positions plus 0x0400 when the near side is '.';
    // otherwise it marks every far position holding the near character plus 0x0C00. Two digits set
    // bit d-1 in the mask of pin c-1, not of position p: near "12" with far "21" gives masks[0] =
    // 2 and masks[1] = 1.
    for (int p = 0; p < 9; ++p) {
        const char c = at(nearMap, p);
        const char d = at(farMap, p);
        if (c == 'a') {
            for (int q = 0; q < 9; ++q)
                if (q != p && at(nearMap, q) == 'a') masks[p] |= 1u << q;
            masks[p] |= 0x0800;
        } else if (d == 'a') {
            if (c == '.') {
                for (int q = 0; q < 9; ++q)
                    if (q != p && at(farMap, q) == 'a') masks[p] |= 1u << q;
                masks[p] |= 0x0400;
            } else {
                for (int q = 0; q < 9; ++q)
                    if (at(farMap, q) == c) masks[p] |= 1u << q;
                masks[p] |= 0x0C00;
            }
        } else if (c == 'S') {
            if (d == 'S') masks[p] |= 0x0100;
        } else if (isPin(c)) {
            if (isPin(d)) masks[c - '1'] |= 1u << (d - '1');
        } else {
            masks[p] = 0;
        }
    }
    std::string data;
    // The nine masks are encoded in pin order and followed by ":" and the suffix.
    for (unsigned m : masks) data += EncodeWiremapGroup(m);
    data += ":" + suffix;

    // Only the first nine short characters are read, and letters B to J map to masks 0 to 8:
    // shorts "..B" gives shortMasks[0] = 0x0C04. The second block, preceded by a comma, is
    // appended only when at least one letter was found.
    if (!shorts.empty()) {
        std::array<unsigned, 9> shortMasks{};
        bool any = false;
        for (int i = 0; i < 9 && i < static_cast<int>(shorts.size()); ++i) {
            const char ch = shorts[i];
            if (ch < 'B' || ch > 'J') continue;
            shortMasks[ch - 'B'] |= (1u << i) | 0x0C00;
            any = true;
        }
        if (any) {
            data += ",";
            for (unsigned m : shortMasks) data += EncodeWiremapGroup(m);
        }
    }
    out.wiremap[wiremap_el::kData] = data;
    out.wiremap[wiremap_el::kResult] = result;
    out.test[test_el::kTests] += "W:";
    return 0;
}

}  // namespace
}  // namespace quorvex
