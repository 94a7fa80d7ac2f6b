// The QUORVEX reply parsers: header lines 0 to 3, cable lines 4 to 8, the measurement lines
// from line 9 on, and the lines of the older program's record files.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <iterator>

#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "database/CableTypeCatalog.h"
#include "tester/Quorvex.h"

int ManufacturerCableFlag = 0;

namespace {

// A value the wire carries in tenths, as the cable record keeps it ("%.1lf" of field / 10).
std::string Tenths(const std::string& field)
{
    // For example, "235" becomes 23.5, written as "23.5".
    return FormatFixed(ParseDoubleLoose(field) / 10.0, 1);
}

std::string ModelLetter(const std::string& field)
{
    // Wire codes 4 and 5 map to C and B; any other text, including empty, reads "X".
    if (field == "4") return "C";
    if (field == "5") return "B";
    return "X";
}

// P values of a limit curve in tenths, joined by ",".
std::string Curve(const std::vector<std::string>& fields, std::size_t first, int points)
{
    // Reads fields[first] up to fields[first + points - 1]; callers check the field count first,
    // so these indexes stay in range.
    std::string out;
    for (int i = 0; i < points; ++i) {
        if (i) out += ',';
        out += Tenths(fields[first + i]);
    }
    return out;
}

std::vector<std::string> SplitGrouped(const std::string& line)
{
    std::vector<std::string> fields;
    SplitString(fields, line, ',', '(', ')');
    return fields;
}

// A line the tester did not measure holds the single field UNTESTED; parsers accept it and add
// nothing.
bool IsUntested(const std::vector<std::string>& fields)
{
    return fields.size() == 1 && fields[0] == "UNTESTED";
}

struct GroupedMeasurement {
    std::uint16_t type;
    int groupSize;
    StringId label;
    const char* code;
};

// The measurements carried as groups of fields; the wiremap and fibre loss are apart.
constexpr std::array<GroupedMeasurement, 14> kGrouped = {{
    {CQuorvex::kResistance, 2, ids::kLabelResistance, "R"},
    {CQuorvex::kLength, 2, ids::kLabelLength, "L"},
    {CQuorvex::kCapacitance, 2, ids::kLabelCapacitance, "C"},
    {CQuorvex::kNext, 4, ids::kLabelNext, "N"},
    {CQuorvex::kAttenuation, 4, ids::kLabelAttenuation, "T"},
    {CQuorvex::kAcr, 4, ids::kLabelAcr, "AC"},
    {CQuorvex::kReturnLoss, 4, ids::kLabelReturnLoss, "RL"},
    {CQuorvex::kImpedance, 2, ids::kLabelImpedance, "IM"},
    {CQuorvex::kDelay, 3, ids::kLabelDelay, "D"},
    {CQuorvex::kPowerSumNext, 4, ids::kLabelPsNext, "PN"},
    {CQuorvex::kPowerSumAcr, 4, ids::kLabelPsAcr, "PA"},
    {CQuorvex::kH, 2, ids::kLabelH, "H"},
    {CQuorvex::kElfext, 4, ids::kLabelElfext, "FE"},
    {CQuorvex::kPowerSumFext, 4, ids::kLabelPsFext, "PF"},
}};

// Writes the low twelve bits as three lowercase hex digits, most significant first; for example,
// 0xC05 gives "c05".
std::string Hex3(unsigned value)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out(3, '0');
    for (int i = 2; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xF];
    return out;
}

}  // namespace

int CQuorvex::CurvePoints() const
{
    return IdentifiedModel() == model::kQX2731 ? 13 : 11;
}

int CQuorvex::ParseHeaderLine(const std::vector<std::string>& fields, int lineNumber)
{
    switch (lineNumber) {
    case 0:
        if (fields.size() != 3) return 1;
        m_Test[test_el::kFrom] = fields[0];
        m_Test[test_el::kTo] = fields[1];
        m_Test[test_el::kResult] = fields[2];
        return 0;
    case 1:
        if (fields.size() != 1) return 1;
        m_Test[test_el::kOperator] = fields[0];
        return 0;
    case 2:
        // Fewer than three fields still counts as a good line: the far-end serial and both battery
        // voltages read as not available.
        if (fields.size() >= 3) {
            m_Test[test_el::kFESerialNo] = fields[0];
            m_Test[test_el::kNEBattVolt] = fields[1];
            m_Test[test_el::kFEBattVolt] = fields[2];
        } else {
            const std::string none = theGlobals.String(ids::kNotAvailable);
            m_Test[test_el::kFESerialNo] = m_Test[test_el::kNEBattVolt] = m_Test[test_el::kFEBattVolt] = none;
        }
        return 0;
    default:
        return 0;
    }
}

int CQuorvex::ParseCableLine(const std::string& line, int lineNumber)
{
    if (lineNumber < 4 || lineNumber > 8) return 1;
    return ParseCableFields(SplitGrouped(line), lineNumber);
}

void CQuorvex::SetMeasurementMask(const std::string& text)
{
    m_MeasurementLines.clear();
    const long long mask = ParseIntLoose(text);
    for (int bit = 0; bit < 16; ++bit)
        if (mask & (1LL << bit)) m_MeasurementLines.push_back(static_cast<std::uint16_t>(1u << bit));
}

int CQuorvex::ParseCableFields(const std::vector<std::string>& f, int lineNumber)
{
    const int p = CurvePoints();
    CCableRecord& c = m_Cable;
    switch (lineNumber) {
    case 4:
        if (f.size() != 1) return 1;
        ManufacturerCableFlag = f[0] == "Manufacturer" ? 1 : 0;
        return 0;
    case 5: {
        // Fields read are 0 name, 2 catalogue number, 3 to 6 pair codes, 7 pinout, 8 adaptor (also
        // the lookup's second key), 10 info, 11 allowance, 12 mask, 13 to 16 NVPs and 17 to 21
        // frequencies; fields 1 and 9 are not read.
        if (f.size() != 22) return 1;
        static const CCableTypeCatalog kNoCatalogue;
        // When the context has no catalogue, the static default-constructed one is searched
        // instead.
        const CCableTypeCatalog& catalogue = m_ctx.cableTypes ? *m_ctx.cableTypes : kNoCatalogue;
        CCableType entry;
        const bool found = catalogue.LookupByNumber(static_cast<int>(ParseIntLoose(f[2])), entry,
                                                    static_cast<int>(ParseIntLoose(f[8])));
        // On a failed lookup, entry keeps its default-constructed members for type, subtype and
        // standard, and the name comes from field 0.
        c[cable_el::kName] = found && ManufacturerCableFlag == 0 ? entry.m_strText2 : f[0];
        c[cable_el::kType] = entry.m_strName;
        c[cable_el::kSubType] = std::string(1, entry.m_cClass);
        c[cable_el::kStandard] = entry.m_strText3;

        // Pair codes carry the two pin numbers in their high and low four bits.
        std::vector<std::string> present, byPlace(4);
        for (int i = 0; i < 4; ++i) {
            const long long code = ParseIntLoose(f[3 + i]);
            if (code < 1) continue;
            // Code 0x12 (18) gives "1,2" from its high and low four bits; codes below 1 mean the
            // pair is absent.
            std::string pair{static_cast<char>('0' + code / 16), ',', static_cast<char>('0' + code % 16)};
            present.push_back(pair);
            byPlace[i] = pair;
        }
        // present is compacted and then padded to four entries, while byPlace keeps each pair at
        // its field's position for ClassifyCable.
        present.resize(4);
        // Subtype "U" is replaced by the class that ClassifyCable derives from the pairs.
        if (c[cable_el::kSubType] == "U") c[cable_el::kSubType] = std::string(1, ClassifyCable(byPlace));
        // A fibre cable leaves the pair fields as they were; coax puts its label in pair A and
        // clears pairs B to D.
        if (c[cable_el::kSubType] != "F") {
            if (c[cable_el::kSubType] == "C") {
                c[cable_el::kPairA] = theGlobals.String(ids::kCoaxPair);
                c[cable_el::kPairB].clear();
                c[cable_el::kPairC].clear();
                c[cable_el::kPairD].clear();
            } else {
                for (int i = 0; i < 4; ++i) c[cable_el::kPairA + i] = present[i];
            }
        }
        c[cable_el::kPinout] = f[7];
        c[cable_el::kNEAdaptor] = f[8];
        c[cable_el::kFEAdaptor].clear();
        c[cable_el::kInfo] = f[10];
        c[cable_el::kAllowance] = f[11];
        SetMeasurementMask(f[12]);
        const bool fibre = c[cable_el::kSubType] == "F";
        for (int i = 0; i < 4; ++i) {
            const std::string& nvp = f[13 + i];
            // An NVP field of "69" gives "0.69"; an empty field, or any field on a fibre cable,
            // reads as not available.
            c[cable_el::kNvp1 + i] = !nvp.empty() && !fibre ? FormatFixed(ParseDoubleLoose(nvp) / 100.0, 2)
                                                             : theGlobals.String(ids::kNotAvailable);
        }
        c[cable_el::kBandWidth] = f[17];
        c[cable_el::kScnStrtFrq] = f[18];
        c[cable_el::kScnStpFrq] = f[19];
        c[cable_el::kGrdStrtFrq] = f[20];
        c[cable_el::kGrdStpFrq] = f[21];
        return 0;
    }
    case 6:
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
        // The attenuation length is kept as sent, not converted to tenths.
        c[cable_el::kAttenLngth] = f[10];
        c[cable_el::kAttenModel] = ModelLetter(f[11]);
        c[cable_el::kAttenLmt] = Tenths(f[12]);
        c[cable_el::kAttenList] = Curve(f, 13, p);
        return 0;
    case 7:
    case 8: {
        if (f.size() != static_cast<std::size_t>(4 + 2 * p)) return 1;
        const bool next = lineNumber == 7;
        c[next ? cable_el::kNEXTLmt : cable_el::kRLLmt] = Tenths(f[0]);
        c[next ? cable_el::kNEXTModel : cable_el::kRLModel] = ModelLetter(f[1]);
        c[next ? cable_el::kNextList : cable_el::kRLList] = Curve(f, 2, p);
        c[next ? cable_el::kACRLmt : cable_el::kFEXTLmt] = Tenths(f[2 + p]);
        c[next ? cable_el::kACRModel : cable_el::kFEXTModel] = ModelLetter(f[3 + p]);
        c[next ? cable_el::kAcrList : cable_el::kFextList] = Curve(f, 4 + p, p);
        return 0;
    }
    default:
        return 1;
    }
}

int CQuorvex::ParseMeasurementLine(const std::string& line, int lineNumber)
{
    const std::vector<std::string> fields = SplitGrouped(line);
    const int k = lineNumber - 9;
    if (k < 0 || k >= static_cast<int>(m_MeasurementLines.size())) return 0;
    const std::uint16_t type = m_MeasurementLines[k];
    if (type == kWiremap) return ParseWiremapLine(fields);
    if (type == kIgnored) return 0;
    // On a fibre cable the attenuation bit carries five-field fibre-loss groups instead of its
    // usual groups.
    if (type == kAttenuation && m_Cable[cable_el::kSubType] == "F")
        return ParseGroupLine(fields, 5, ids::kLabelFiber, "FI");
    auto it = std::find_if(kGrouped.begin(), kGrouped.end(), [&](const auto& g) { return g.type == type; });
    if (it == kGrouped.end()) return 1;
    return ParseGroupLine(fields, it->groupSize, it->label, it->code);
}

int CQuorvex::ParseGroupLine(const std::vector<std::string>& fields, int groupSize, StringId labelId,
                             const char* code)
{
    if (IsUntested(fields)) return 0;
    const std::string& label = Label(labelId);
    // Fields left over after the last whole group are dropped; for example, 9 fields at group size
    // 4 make two groups.
    const std::size_t groups = fields.size() / groupSize;
    bool failed = false;
    std::size_t taken = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string* a = &fields[g * groupSize];
        // The last field of each group is its result letter, and each item is stored as
        // "label:value:letter".
        const std::string& letter = a[groupSize - 1];
        std::string value;
        switch (groupSize) {
        case 2: value = a[0]; break;
        case 3: value = a[0] + "," + a[1]; break;
        // For example, fields "40.1", "0.25", "35.0", "P" give "250,40.1,35.0".
        case 4: value = FormatFixed(ParseDoubleLoose(a[1]) * 1000.0, 0) + "," + a[0] + "," + a[2]; break;
        // Five-field fibre groups are reordered as the fourth, fifth, first, second and third
        // fields.
        default: value = a[3] + "," + letter + "," + a[0] + "," + a[1] + "," + a[2]; break;
        }
        // An unmeasured pair; fibre groups carry no such mark.
        if (groupSize < 5 && a[0] == "X") continue;
        m_ResultItems.push_back(label + ":" + value + ":" + letter);
        // Only a one-letter F or f fails the subtest; any other letter passes.
        if (letter.size() == 1 && std::toupper(static_cast<unsigned char>(letter[0])) == 'F') failed = true;
        ++taken;
    }
    // A line that names a measurement but measures no pair is a bad line.
    if (taken == 0) return 1;
    // Each line adds one subtest item, which fails if any group it took failed, and appends the
    // line's code to the test's list.
    m_SubTestItems.push_back(label + ":" + (failed ? "F" : "P"));
    m_Test[test_el::kTests] += std::string(code) + ":";
    return 0;
}

int CQuorvex::ParseWiremapLine(const std::vector<std::string>& fields)
{
    if (IsUntested(fields)) return 0;
    // Without both maps and a result letter the line is not a wiremap.
    if (fields.size() < 3) return 1;
    const std::string& nearMap = fields[0];
    std::string farMap = fields[1];
    std::string shorts;
    // A far map longer than ten characters carries its shorts after the ninth character; a far map
    // of exactly ten keeps all ten characters, and only the first nine are read.
    if (farMap.size() > 10) {
        shorts = farMap.substr(9);
        farMap.resize(9);
    }
    // With four or more fields, field 2 is the suffix and field 3 the result; with three fields,
    // the suffix is "0" and field 2 is the result.
    const std::string suffix = fields.size() >= 4 ? fields[2] : "0";
    const std::string result = fields.size() >= 4 ? fields[3] : fields[2];
    if (nearMap.size() > 9) return 1;

    // Positions past a short map read as no connection.
    auto at = [](const std::string& map, int p) { return p < static_cast<int>(map.size()) ? map[p] : '\0'; };
    auto isPin = [](char ch) { return ch >= '1' && ch <= '9'; };
    // Each of the nine masks holds far or joined pin bits in bits 0 to 8, with kind marks in
    // 0x0100, 0x0400 and 0x0800.
    std::array<unsigned, 9> masks{};
    for (int p = 0; p < 9; ++p) {
        const char c = at(nearMap, p);
        const char d = at(farMap, p);
        // An 'a' at near position p sets the bit of every other near 'a' plus 0x0800; near "1a3a"
        // gives mask 1 the value 0x808.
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
            // An 'S' at the near end sets 0x0100 only when the far end also has 'S'.
            if (d == 'S') masks[p] |= 0x0100;
        } else if (isPin(c)) {
            // Near digit c and far digit d set bit d-1 in the mask of pin c, not the mask of
            // position p; near "21" with far "12" sets bit 0 of masks[1] and bit 1 of masks[0]. A
            // digit facing a non-digit sets nothing.
            if (isPin(d)) masks[c - '1'] |= 1u << (d - '1');
        } else {
            masks[p] = 0;
        }
    }
    std::string data;
    // The result is 27 hex characters, then ":" and the suffix.
    for (unsigned m : masks) data += Hex3(m);
    data += ":" + suffix;

    if (!shorts.empty()) {
        std::array<unsigned, 9> shortMasks{};
        bool any = false;
        // Letter B to J at shorts position i sets bit i plus 0x0C00 in mask 0 to 8; other
        // characters, and positions past the ninth, are skipped.
        for (int i = 0; i < 9 && i < static_cast<int>(shorts.size()); ++i) {
            const char ch = shorts[i];
            if (ch < 'B' || ch > 'J') continue;
            shortMasks[ch - 'B'] |= (1u << i) | 0x0C00;
            any = true;
        }
        // The short masks are appended after a comma only when at least one letter was found.
        if (any) {
            data += ",";
            for (unsigned m : shortMasks) data += Hex3(m);
        }
    }
    m_Wiremap[wiremap_el::kData] = data;
    m_Wiremap[wiremap_el::kResult] = result;
    m_Test[test_el::kTests] += "W:";
    return 0;
}

int CQuorvex::ParseRecordLine(const std::string& line, int n)
{
    if (n == 1) {
        std::vector<std::string> f;
        SplitString(f, line, ',', '"', '"');
        if (f.size() < 8) return 0;
        std::vector<std::string> stamp;
        SplitString(stamp, f[3], ' ');
        // A stamp that does not split into exactly two words leaves the date and time as they
        // were.
        if (stamp.size() == 2) {
            std::vector<std::string> date;
            SplitString(date, stamp[0], '/');
            auto noBlanks = [](std::string s) {
                s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
                return s;
            };
            // Month/day/year; anything else leaves the date empty.
            m_Test[test_el::kTestDate] =
                date.size() == 3 ? noBlanks(date[2]) + noBlanks(date[0]) + noBlanks(date[1]) : std::string();
            m_Test[test_el::kTestTime] = stamp[1];
        }
        m_Test[test_el::kCompany] = f[7];
        return 0;
    }
    if (n == 2) {
        std::vector<std::string> f;
        SplitString(f, line, ',');
        std::string serial;
        // The first field is parsed as the identification, and the serial number read from it is
        // discarded.
        if (!f.empty()) ParseIdentification(f[0], m_strModelName, m_strTesterId, serial, m_strVersion);
        return 0;
    }
    if (n == 3) return line.empty() ? 0 : 1;
    if (n >= 5 && n <= 8) {
        std::vector<std::string> f;
        SplitString(f, line, ',');
        return ParseHeaderLine(f, n - 5);
    }
    if (n >= 9 && n <= 13) return ParseCableLine(line, n - 5);
    if (n >= 14 && !line.empty()) return ParseMeasurementLine(line, n - 5);
    return 0;
}
