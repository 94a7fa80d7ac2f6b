// The texts written from QUORVEX memory images, line by line and field by field as the
// tester writes them; numbers are written without the locale.
#include "tester/quorvex/QuorvexImageText.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "database/ErrorList.h"
#include "platform/Numbers.h"
#include "tester/quorvex/QuorvexTextTables.h"

namespace quorvex {

using namespace qimage;
using namespace qtext;

namespace {

// The model text compared with settings.model: an equal model writes all 13 points of each cable
// limit table, where any other writes 11, and it takes the second column of the tolerance tables.
constexpr const char* kModelQX2731 = "QX2731";
// The To field is cut to 17 characters in the test's first line, although the field is 18 bytes
// wide.
constexpr std::size_t kToWidth = 17;
constexpr std::uint16_t kWiremapFlag = 0x0001;
constexpr std::uint16_t kAttenuationFlag = 0x0020;
constexpr std::uint16_t kNextFlag = 0x0010;

// Pads on the left with spaces; a text already as wide as `width` or wider comes back uncut.
std::string RightAligned(std::string text, std::size_t width)
{
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// printf's "%W.Df".
std::string Fixed(double value, int decimals, std::size_t width)
{
    return RightAligned(FormatFixed(value, decimals), width);
}

// printf's "%0Wd" of a date's or a time's part.
std::string ZeroPadded(int value, std::size_t width)
{
    // Pads with zeros on the left, so 7 at width 2 gives "07"; a longer text is left as it is.
    std::string text = FormatInt(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Joins with bare commas and no spaces; an empty list gives an empty line.
std::string Joined(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += fields[i];
    }
    return line;
}

// A value in tenths at width 6 with its decimal point, so 123 gives "  12.3" (see FormatTenths).
std::string TenthsText(long value)
{
    std::string text;
    FormatTenths(value, 6, text);
    return text;
}

// An index outside the table gives an empty text rather than reading past it.
template <std::size_t N>
std::string Named(const std::array<std::string_view, N>& names, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? std::string(names[static_cast<std::size_t>(index)])
                                                             : std::string();
}

// The first entry of kMeasurements with exactly this flag; nullptr when none has it, which the
// callers take as nothing to write or mark.
const Measurement* MeasurementOf(std::uint16_t flag)
{
    const auto it = std::find_if(kMeasurements.begin(), kMeasurements.end(),
                                 [flag](const Measurement& m) { return m.flag == flag; });
    return it == kMeasurements.end() ? nullptr : &*it;
}

// How many items a line of this measurement has: four pairs, one entry per combination table row,
// or a single value.
int ItemCount(Items items)
{
    switch (items) {
    case Items::Pairs: return 4;
    case Items::Combinations: return static_cast<int>(kCombinations.size());
    case Items::OrderedCombinations: return static_cast<int>(kOrderedCombinations.size());
    case Items::One: return 1;
    }
    return 0;
}

// Pair codes of the test cable: 0 is a pair the cable does not have.
bool PairPresent(std::span<const std::uint8_t> cable, int pair)
{
    // `pair` counts from 0, so pair 1's code is the byte at kCablePairCodesByte.
    return cable[kCablePairCodesByte + static_cast<std::size_t>(pair)] != 0;
}

bool BothPresent(std::span<const std::uint8_t> cable, PairIndexes pairs)
{
    return PairPresent(cable, pairs.first) && PairPresent(cable, pairs.second);
}

// `item` is a pair for Items::Pairs and a row of the combination table otherwise; a combination
// counts only when both its pairs are present.
bool ItemPresent(std::span<const std::uint8_t> cable, Items items, int item)
{
    switch (items) {
    case Items::Pairs: return PairPresent(cable, item);
    case Items::Combinations: return BothPresent(cable, kCombinations[static_cast<std::size_t>(item)]);
    case Items::OrderedCombinations: return BothPresent(cable, kOrderedCombinations[static_cast<std::size_t>(item)]);
    case Items::One: return true;
    }
    return false;
}

// Byte offset of an item: first + set * stride + item * width. For example, the lengths at 148
// give item 2 of set 0 at 152, and 32-bit capacitance at 158 with width 4 gives item 3 at 170.
std::size_t At(const Measurement& m, std::size_t first, int set, int item, std::size_t width = 2)
{
    return first + static_cast<std::size_t>(set) * m.stride + static_cast<std::size_t>(item) * width;
}

// The pin order of the near-end adaptor; the code 9999 is turned into 700 in the cable.
PinOrder AdaptorPinOrder(std::span<std::uint8_t> cable)
{
    // The alias is written back into the test cable, so every later reading of the near-end
    // adaptor there sees the replacement code.
    std::uint16_t code = UWord(cable, 2 * kCableNearAdaptor);
    if (code == kAdaptorAlias) {
        code = kAdaptorAliasOf;
        PutWord(cable, 2 * kCableNearAdaptor, code);
    }
    const auto listed = std::find_if(kAdaptorOrders.begin(), kAdaptorOrders.end(),
                                     [code](const AdaptorOrder& a) { return a.code == code; });
    if (listed != kAdaptorOrders.end()) return listed->order;
    // An adaptor not in the listed orders is a built one when its built bit is set and its class
    // (bits 8-14) is at most kLastBuiltClass, or when its code is listed; its low three bits then
    // pick the order, and any other code is wired straight.
    const bool built = ((code & kBuiltAdaptorBit) && ((code >> 8) & 0x7F) <= kLastBuiltClass) ||
                       std::find(kBuiltAdaptorCodes.begin(), kBuiltAdaptorCodes.end(), code) != kBuiltAdaptorCodes.end();
    return built ? kBuiltOrders[code & 7] : kStraightOrder;
}

// The test cable's limit in tenths at the frequency index; 0 for an index outside the plan.
int LimitFor(const TestCable& cable, const FrequencyPlan& plan, Limit limit, int index)
{
    // LimitAt fills every limit for the frequency index from the plan and the test cable; only the
    // one asked for is returned, and Limit::None gives 0.
    CableLimits limits;
    LimitAt(plan, index, limits, cable);
    switch (limit) {
    case Limit::Next: return limits.next;
    case Limit::Attenuation: return limits.attenuation;
    case Limit::Acr: return limits.acr;
    case Limit::ReturnLoss: return limits.returnLoss;
    case Limit::Elfext: return limits.elfext;
    case Limit::None: break;
    }
    return 0;
}

bool IsFibreCode(unsigned code)
{
    // Both ends of the fibre code range count as fibre.
    return code >= kFibreFirst && code <= kFibreLast;
}

// A result letter; lowercase for a result within its margin.
std::string Letter(bool failed, bool marked = false)
{
    if (marked) return failed ? "f" : "p";
    return failed ? "F" : "P";
}

// The loss and its limit, mode and fibre name of each wavelength; fibre letters are never marked.
std::string FibreLine(std::span<const std::uint8_t> work, std::span<const std::uint8_t> cable)
{
    // Loss values are in hundredths, so 250 is written as 2.50, right-aligned to 5 characters.
    auto hundredths = [](int value) { return Fixed(value / 100.0, 2, 5); };
    const unsigned code = UWord(work, kTestCableCode);
    const int mode = Word(work, kFibreMode);
    // Code 600 writes one wavelength: its loss, the cable's attenuation limit value as the limit,
    // the mode by its index, the wavelength named by the first NVP word, and a fail letter for any
    // non-zero result byte.
    if (code == kFibreLossCode) {
        return hundredths(Word(work, kFibreLoss)) + ", " + hundredths(Word(cable, 2 * kCableAttenuationValue)) + ", " +
               Named(kFibreModes, mode) + ", " + Named(kFibreNames, Word(work, kTestNvp)) + ", " +
               Letter(work[kFibreResult] != 0);
    }
    // Other fibre codes take the mode text from the single-mode list or the mode word, and the
    // wavelength from kWavelengths (0 when the code is not listed).
    const bool singleMode = std::find(kSingleModeCodes.begin(), kSingleModeCodes.end(), code) != kSingleModeCodes.end();
    const std::string modeText = singleMode ? "8-9u" : mode != 0 ? "62.5u" : "50u";
    const auto listed = std::find_if(kWavelengths.begin(), kWavelengths.end(), [code](const Wavelength& w) { return w.code == code; });
    const int wavelength = listed == kWavelengths.end() ? 0 : listed->index;
    // Only kTwoWavelengthCode writes a second wavelength: its loss at 254, its limit at 270, the
    // next wavelength name, and result bit 1.
    const int count = code == kTwoWavelengthCode ? 2 : 1;
    std::string line;
    for (int n = 0; n < count; ++n) {
        const std::size_t shift = 2 * static_cast<std::size_t>(n);
        if (n) line += ", ";
        line += hundredths(Word(work, kFibreLoss + shift)) + ", " + hundredths(Word(work, kFibreLossLimit + shift)) + ", " +
                modeText + ", " + Named(kFibreNames, wavelength + n) + ", " + Letter((work[kFibreResult] >> n & 1) != 0);
    }
    return line;
}

// An item's value text: a value in tenths, or the swept form with frequency and limit.
std::string ItemValue(const ImageTest& test, const FrequencyPlan& plan, const Measurement& m, int set, int item)
{
    const std::span<const std::uint8_t> work(test.work.bytes);
    const int value = Word(work, At(m, m.values, set, item));
    // Only pair items can be short; the pair's own length from the length section decides, through
    // the cable type (see IsShortLength).
    const bool isShort =
        m.items == Items::Pairs && IsShortLength(test.cable, Word(work, kLengths + 2 * static_cast<std::size_t>(item)));
    switch (m.value) {
    case Value::Plain: return TenthsText(value);
    case Value::Length: return isShort ? "< 5m" : TenthsText(value);
    case Value::Capacitance: {
        // Capacitance is the one 32-bit value, so it is read with width 4; values above
        // kLargestCapacitance are written as out of range.
        const std::int32_t capacitance = Long(work, At(m, m.values, set, item, 4));
        return isShort ? "< 5m" : capacitance <= kLargestCapacitance ? TenthsText(capacitance) : " <OOR>";
    }
    case Value::Impedance:
        if (isShort) return "< 5m";
        // An impedance outside kLeastImpedance to kLargestImpedance is written as out of range
        // rather than as a number.
        return value > kLargestImpedance || value < kLeastImpedance ? " <OOR>" : TenthsText(value);
    case Value::Delay:
        // The delay line pairs each delay with the skew at the same item of the skew block; a
        // short pair writes "< 5m, 0".
        return isShort ? "< 5m, 0" : TenthsText(value) + ", " + TenthsText(Word(work, At(m, kDelaySkews, set, item)));
    case Value::Swept: {
        // A swept item keeps the frequency index at which its value was taken; the frequency is
        // divided by 1000 and shown with two decimals, and the limit at that index is shifted by
        // the measurement's limitOffset.
        const int index = Word(work, At(m, m.indexes, set, item));
        return TenthsText(value) + "," + Fixed(FrequencyAt(plan, index).value_or(0) / 1000.0, 2, 7) +
               (m.spacedFrequency ? ", " : ",") + TenthsText(LimitFor(test.cable, plan, m.limit, index) + m.limitOffset);
    }
    case Value::Single: break;
    }
    return {};
}

}  // namespace

// Pads the integer to `width`, then puts the point before its last digit: 123 at width 6 becomes "
// 123", then "   12.3"; 5 gives ".5" and -5 gives "-.5" with no leading zero; a width of 0 or less
// means no padding.
void FormatTenths(long value, int width, std::string& out)
{
    out = RightAligned(FormatInt(value), width > 0 ? static_cast<std::size_t>(width) : 0);
    out.insert(out.size() - 1, 1, '.');
}

bool IsShortLength(const TestCable& cable, std::int16_t length)
{
    // Cable types from kAlwaysLongTypesFirst up to, but not including, kAlwaysLongTypesEnd are
    // never short, whatever the length.
    const unsigned type = UWord(cable, 2 * kCableType);
    return (type < kAlwaysLongTypesFirst || type >= kAlwaysLongTypesEnd) && length < kShortLength;
}

std::uint16_t ResultBits(const WorkRecord& work, std::uint16_t flag, int set)
{
    // Bit n of the result is item n's failure; the second set's result lies one stride on, and the
    // table's resultWord says whether it is a word or a byte.
    const Measurement* m = MeasurementOf(flag);
    // The single value keeps a failure byte, not result bits.
    if (!m || m->items == Items::One || set < 0 || set >= kMaxSets) return 0;
    const std::size_t at = m->result + static_cast<std::size_t>(set) * m->stride;
    return m->resultWord ? UWord(work.bytes, at) : work.bytes[at];
}

char MarginMark(const ImageTest& test, const TextSettings& settings, std::uint16_t flag, int item, int set)
{
    // No marks at all unless the settings ask for them and the cable's allowance byte is non-zero.
    if (settings.marginMarkFlag == 0 || test.cable[kCableAllowanceByte] == 0) return ' ';
    const Measurement* m = MeasurementOf(flag);
    // An item or set outside the measurement's range is never marked.
    if (!m || item < 0 || item >= ItemCount(m->items) || set < 0 || set >= kMaxSets) return ' ';
    const bool qx2731 = settings.model == kModelQX2731;
    // The tolerance column is picked by model; kNoMark turns marking off for this measurement.
    const int tolerance = m->tolerance[qx2731 ? 1 : 0];
    if (tolerance == kNoMark) return ' ';
    const std::span<const std::uint8_t> work(test.work.bytes);
    const std::span<const std::uint8_t> cable(test.cable);
    auto limitWord = [&](std::size_t word) -> std::int64_t { return Word(cable, 2 * word); };
    auto within = [](std::int64_t margin, int t) { return std::llabs(margin) <= t; };
    // A limit word of 0 (a custom cable may hold one) is no limit: it sets no margin, and so
    // divides nothing.
    auto percent = [&](std::int64_t limit, std::int64_t value, int t) {
        // The margin is a whole percentage of the limit, truncated: a limit of 200 and a value of
        // 190 give (10 * 100) / 200 = 5, marked when the tolerance is 5 or more.
        return limit != 0 && within((limit - value) * 100 / limit, t);
    };
    auto absolute = [&](std::int64_t limit, std::int64_t value, int t) { return limit != 0 && within(limit - value, t); };

    bool marked = false;
    switch (m->value) {
    case Value::Plain:
        marked = percent(limitWord(kCableResistanceLimit), Word(work, At(*m, m->values, set, item)), tolerance);
        break;
    case Value::Length: {
        const std::int64_t limit = limitWord(kCableLengthUpper);
        const std::int64_t length = Word(work, At(*m, m->values, set, item));
        if (limit == 0) break;
        // In range mode a length from the limit up to 115% of it is marked (limit 1000: 1000 to
        // 1150); otherwise the margin is taken against the limit plus a tenth, so 1080 against
        // 1000 gives (1100 - 1080) * 100 / 1000 = 2 percent.
        if (UWord(cable, 2 * kCableInfo) & kInfoLengthRange) marked = limit <= length && length <= limit * 115 / 100;
        else marked = within((limit + limit / 10 - length) * 100 / limit, tolerance);
        break;
    }
    case Value::Capacitance:
        marked = percent(limitWord(kCableCapacitanceLimit), Long(work, At(*m, m->values, set, item, 4)), tolerance);
        break;
    case Value::Impedance: {
        const std::int64_t value = Word(work, At(*m, m->values, set, item));
        // Impedance is marked when it lies within the tolerance of either the upper or the lower
        // limit, in absolute tenths.
        marked = absolute(limitWord(kCableImpedanceUpper), value, tolerance) ||
                 absolute(limitWord(kCableImpedanceLower), value, tolerance);
        break;
    }
    case Value::Delay: {
        const std::int64_t delay = Word(work, At(*m, m->values, set, item));
        const std::int64_t skew = Word(work, At(*m, kDelaySkews, set, item));
        // Skew has its own tolerance per model, taken in absolute terms, while delay is taken as a
        // percentage.
        const int skewTolerance = kSkewTolerance[qx2731 ? 1 : 0];
        marked = percent(limitWord(kCableDelayLimit), delay, tolerance) ||
                 absolute(limitWord(kCableSkewLimit), skew, skewTolerance);
        break;
    }
    case Value::Swept: {
        const int index = Word(work, At(*m, m->indexes, set, item));
        const std::int64_t limit = LimitFor(test.cable, settings.plan, m->limit, index);
        // An attenuation limit at or below kUnmarkedAttenuationLimit marks nothing.
        if (m->limit == Limit::Attenuation && limit <= kUnmarkedAttenuationLimit) break;
        // NEXT of a few cables is not judged at low frequencies: only an exact hit counts.
        const int t = m->limit == Limit::Next && IsExemptFrequency(test.cable, index) ? 0 : tolerance;
        // A swept margin is the absolute difference, in tenths, between the shifted limit and the
        // value.
        marked = within(limit + m->limitOffset - Word(work, At(*m, m->values, set, item)), t);
        break;
    }
    case Value::Single: break;
    }
    return marked ? '*' : ' ';
}

char TestMarginMark(const ImageTest& test, const TextSettings& settings, std::uint16_t flags)
{
    // MarginMark also checks the settings' mark flag, so when that flag is off every item comes
    // back blank and so does the test.
    if (test.cable[kCableAllowanceByte] == 0) return ' ';
    bool marked = false;
    for (const Measurement& m : kMeasurements) {
        // Only measurements whose flag the caller passes take part; single-value measurements keep
        // no result bits and are skipped.
        if ((flags & m.flag) == 0 || m.items == Items::One) continue;
        // Both ends are judged; of the repeated sections only the first set.
        const int ends = m.repeat == Repeat::Ends ? 2 : 1;
        for (int set = 0; set < ends; ++set) {
            const std::uint16_t failed = ResultBits(test.work, m.flag, set);
            for (int item = 0; item < ItemCount(m.items); ++item) {
                if (!ItemPresent(test.cable, m.items, item)) continue;
                // A marked item counts even when it failed; an unmarked failed item makes the
                // whole test unmarked at once, so '*' means at least one item is within margin and
                // no failure lies outside it.
                if (MarginMark(test, settings, m.flag, item, set) == '*') marked = true;
                else if (failed >> item & 1) return ' ';
            }
        }
    }
    return marked ? '*' : ' ';
}

bool DetectSplitPair(ImageTest& test, const FrequencyPlan& plan, int& first, int& second)
{
    const std::span<std::uint8_t> work(test.work.bytes);
    // A non-zero byte 121 means a pair was already found and cached in the working record, so
    // later calls return it without testing again.
    if (work[kTestSplitPair + 1] != 0) {
        first = work[kTestSplitPair];
        second = work[kTestSplitPair + 1];
        return true;
    }
    // Without NEXT results there is nothing to judge a split by.
    if ((UWord(work, kTestFlags) & kNextFlag) == 0) return false;
    for (std::size_t i = 0; i < kCombinations.size(); ++i) {
        const PairIndexes c = kCombinations[i];
        if (!BothPresent(test.cable, c)) continue;
        bool farBelow = true;
        for (std::size_t end = 0; end < 2; ++end) {
            // Each end's words lie 38 bytes apart, so combination 2 at end 1 reads its index at
            // 188 + 42 = 230 and its value at 200 + 42 = 242.
            const std::size_t shift = end * kNextEndBytes + 2 * i;
            const int limit = LimitFor(test.cable, plan, Limit::Next, Word(work, kNextIndexes + shift));
            // A combination counts as split only when, at both ends, the limit exceeds the value
            // by more than kSplitPairMargin.
            farBelow = farBelow && limit - Word(work, kNextThirdBlock + shift) > kSplitPairMargin;
        }
        // The first combination in table order that qualifies is cached in the working record and
        // returned.
        if (farBelow) {
            work[kTestSplitPair] = static_cast<std::uint8_t>(c.first);
            work[kTestSplitPair + 1] = static_cast<std::uint8_t>(c.second);
            first = c.first;
            second = c.second;
            return true;
        }
    }
    return false;
}

namespace {

// The near-end adaptor's pins: the pin at position x (0 to 7; 0 for any other x), and the
// label of position p (its pin; 9, the shield, past the eight).
struct AdaptorPins {
    PinOrder order;
    // Positions 0 to 7 give the adaptor's pin; any other position gives 0, which is no pin label,
    // so no image byte indexes past the order.
    int Pin(int x) const { return x >= 0 && x < 8 ? static_cast<int>(order[static_cast<std::size_t>(x)]) : 0; }
    // Position 8, the shield, is labelled 9.
    int Label(int p) const { return p < 8 ? Pin(p) : 9; }
};

bool IsPinLabel(int x)
{
    // Labels 1-8 are pins and 9 is the shield; 0 and anything else mean no connection.
    return x >= 1 && x <= 9;
}

// A pin's bit in the masks of the eight pins; none for the shield.
unsigned PinBit(int x)
{
    // Pin 1 is bit 0 and pin 8 is bit 7.
    return x >= 1 && x <= 8 ? 1u << (x - 1) : 0u;
}

// What the wiremap block says of each label (index label - 1): the far-end pin it reaches, the
// pin it is split with (15: none), the label it is shorted to, and the pins seen open, split
// and shorted; the position of a shield the block names.
struct WiremapReading {
    std::array<int, 9> map{};
    // Filled with 15, meaning no split, in ReadWiremap.
    std::array<int, 9> split;
    std::array<int, 9> shortTo{};
    unsigned open = 0, splitSeen = 0, shortSeen = 0;
    int shieldAt = -1;
};

WiremapReading ReadWiremap(std::span<std::uint8_t> work, const AdaptorPins& adaptor)
{
    // Word A holds positions 0-3 and word B positions 4-7, one nibble each: word A 0x4321 gives
    // far pins 1, 2, 3, 4.
    std::array<int, 8> farPins{};  // N: the nibbles of the two wiremap words, lowest first
    for (std::size_t k = 0; k < 4; ++k) {
        farPins[k] = UWord(work, kTestWiremapA) >> (4 * k) & 0xF;
        farPins[4 + k] = UWord(work, kTestWiremapB) >> (4 * k) & 0xF;
    }
    // Both words zero means the test saw no far-end pins, which changes how 0x7F and open codes
    // are read below.
    const bool noFarPins = UWord(work, kTestWiremapA) == 0 && UWord(work, kTestWiremapB) == 0;

    WiremapReading r;
    r.split.fill(15);
    // Walks all nine positions, the shield's last, and files each under its label.
    for (int p = 0; p < 9; ++p) {
        const int l = adaptor.Label(p);
        if (!IsPinLabel(l)) continue;
        const std::size_t i = static_cast<std::size_t>(l - 1);
        const std::uint8_t code = work[kWirePins + static_cast<std::size_t>(p)];
        const int pinOfCode = adaptor.Pin(code);
        // Bit 7 marks an open pin whose far-end pin is in the low seven bits; with no far-end pins
        // the near label is counted open as well.
        if (code & 0x80) {
            const int v = adaptor.Pin(code & 0x7F);
            if (!IsPinLabel(v)) continue;
            r.open |= PinBit(v) | (noFarPins ? PinBit(l) : 0u);
            r.map[i] = v;
        } else if (code == 0x7F && noFarPins) {
            r.map[i] = 0;
            // A shield position with a shield code has its pin byte rewritten in the working
            // record to the code divided by four, and is mapped through the adaptor like any pin.
            if (Word(work, kShieldCode) != 0 && Word(work, kShieldPosition) == p) {
                r.shieldAt = p;
                work[kWirePins + static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(Word(work, kShieldCode) / 4);
                const int v = adaptor.Pin(work[kWirePins + static_cast<std::size_t>(p)]);
                if (IsPinLabel(v)) r.map[i] = v;
            }
        } else if (code == 0x7F) {
            r.map[i] = 0;
            // With far-end pins, 0x7F is a split, and the position's far nibble names the pin it
            // is split with.
            const int s =
                p < 8 && farPins[static_cast<std::size_t>(p)] <= 8 ? adaptor.Pin(farPins[static_cast<std::size_t>(p)]) : 0;
            if (IsPinLabel(s)) {
                r.split[i] = s;
                r.splitSeen |= PinBit(s);
            }
        } else if (!noFarPins && p < 8 && farPins[static_cast<std::size_t>(p)] < 8) {
            if (IsPinLabel(pinOfCode)) r.map[i] = pinOfCode;
            const int s = adaptor.Pin(farPins[static_cast<std::size_t>(p)]);
            if (IsPinLabel(s)) {
                r.shortTo[static_cast<std::size_t>(s - 1)] = l;
                r.shortSeen |= PinBit(l);
            }
        } else if (l == 9) {
            // The shield without any of the readings above is kept as 0xFF, which no line below
            // writes as a digit.
            r.map[i] = 0xFF;
        } else if (IsPinLabel(pinOfCode)) {
            r.map[i] = pinOfCode;
        }
    }
    return r;
}

// The pins line ("a" for an open pin, "." for a split one) and the faults line (each label's
// far-end pin, "a" for a split, "S" for the shield, and the shorts after the first nine).
void WriteWiremapTexts(const WiremapReading& r, const AdaptorPins& adaptor, std::string& pins, std::string& faults)
{
    pins = "12345678S";
    // Nineteen characters: nine per-label faults, then the shorts of labels 1 to 8 after them;
    // they are cut back to nine when no short was seen.
    faults.assign(19, '.');
    if (r.shortSeen == 0) faults.resize(9);
    for (std::size_t p = 0; p < 8; ++p) {
        if (r.map[p] >= 1 && r.map[p] <= 8) faults[p] = static_cast<char>('0' + r.map[p]);
        // PinBit of an unmapped label is 0, so only a mapped open pin is written as "a".
        if (PinBit(r.map[p]) & r.open) pins[p] = 'a';
        // A split overrides both the far pin digit and the open mark.
        if (r.split[p] >= 1 && r.split[p] <= 8 && (PinBit(r.split[p]) & r.splitSeen)) {
            faults[p] = 'a';
            pins[p] = '.';
        }
        // A short is written as 'A' plus the label it is shorted to, so label 1 gives "B".
        if (PinBit(r.shortTo[p]) & r.shortSeen) faults[9 + p] = static_cast<char>('A' + r.shortTo[p]);
    }
    if (r.shieldAt >= 0) faults[static_cast<std::size_t>(adaptor.Label(r.shieldAt) - 1)] = 'S';
}

}  // namespace

// The map is kept by label (the adaptor's pin at a position; 9 for the shield). A label, pin
// or order index outside the adaptor's pins is no connection and leaves the defaults, so no
// byte of the image reaches outside these arrays.
void DecodeWiremap(ImageTest& test, const FrequencyPlan& plan, std::string& pins, std::string& faults, int& splitPair)
{
    // The adaptor code may be rewritten in the cable, and the shield pin byte in the working
    // record, before the split is looked for.
    const AdaptorPins adaptor{AdaptorPinOrder(test.cable)};
    const WiremapReading reading = ReadWiremap(std::span<std::uint8_t>(test.work.bytes), adaptor);
    WriteWiremapTexts(reading, adaptor, pins, faults);

    splitPair = 0;
    int first = 0, second = 0;
    // The split is given by its 1-based row in kCombinations, and 0 means none.
    if (DetectSplitPair(test, plan, first, second)) {
        const auto it = std::find_if(kCombinations.begin(), kCombinations.end(),
                                     [&](const PairIndexes& c) { return c.first == first && c.second == second; });
        if (it != kCombinations.end()) splitPair = static_cast<int>(it - kCombinations.begin()) + 1;
    }
}

int WriteJobListText(std::span<const std::uint8_t> image, MemoryFile& file)
{
    file.data.clear();
    file.pos = 0;
    // One line per active job: its name, its active tests, how many passed, a fixed 0 and "A"; the
    // file is cleared first and its new size returned.
    for (ImagePos job = NextActiveJobRecord(image, std::nullopt); job; job = NextActiveJobRecord(image, job)) {
        int tests = 0;
        int passed = 0;
        CountJobTests(image, *job, true, tests, passed);
        file.data += ImageJobName(image, *job) + ", " + RightAligned(FormatInt(tests), 4) + ", " +
                     RightAligned(FormatInt(passed), 4) + ", " + RightAligned("0", 4) + ", A\n";
    }
    return static_cast<int>(file.data.size());
}

bool WriteCatalogLine(const Images& images, std::size_t job, MemoryFile& file)
{
    bool listed = false;
    // The entry is written before the `||`, so every test gets its line even after one has been
    // listed.
    for (ImagePos test = NextTestOfJob(images.test, job, std::nullopt); test; test = NextTestOfJob(images.test, job, test))
        listed = WriteCatalogEntry(images, *test, file) || listed;
    return listed;
}

bool WriteCatalogEntry(const Images& images, std::size_t test, MemoryFile& file)
{
    const std::span<const std::uint8_t> body = ImageBody(images.test, test);
    // A record left out of the catalogue returns false and writes nothing; a deleted one writes
    // nothing but still counts as listed.
    if (UWord(body, kTestFlags) & kOmittedFromCatalogue) return false;
    if (IsDeletedRecord(images.test, test)) return true;
    // A cable code that selects no record leaves the test's own name, empty or not.
    std::string cable = FieldText(body.subspan(kTestCableName, kNameWidth));
    if (cable.empty()) {
        if (const auto record = FindCableRecord(images, UWord(body, kTestCableCode)))
            cable = FieldText(record->subspan(2 * kCableName, kCableNameBytes)).substr(0, kCableNameChars);
    }
    const ImageTime t = SplitImageTime(static_cast<std::uint32_t>(Long(body, kTestSeconds)));
    // The date is written month/day/year and the time as hours:minutes:seconds, then the stored
    // pass or fail letter, never marked.
    file.data += FieldText(body.subspan(kTestFrom, kNameWidth)) + ", " + cable + ", " + ZeroPadded(t.month, 2) + "/" +
                 ZeroPadded(t.day, 2) + "/" + ZeroPadded(t.year, 4) + ", " + ZeroPadded(t.hour, 2) + ":" +
                 ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2) + ",  " +
                 Letter((body[kTestResult] & 1) != 0) + ", A\n";
    return true;
}

void WriteTestText(MemoryFile& file, ImageTest& test, const Images& images, const TextSettings& settings,
                   CErrorList& errors)
{
    const std::span<const std::uint8_t> work(test.work.bytes);
    const std::string from = FieldText(work.subspan(kTestFrom, kNameWidth));
    // A test whose cable code selects no record is reported and still written, against a cable
    // record of zeros.
    if (!FillTestCable(images, test.work, test.cable)) {
        errors.Add(ids::kImageTestWithoutCable, "%s %s %u", "Quorvex", from.c_str(),
                   unsigned{UWord(work, kTestCableCode)});
    }

    // The stored failure bit gives the letter; the margin marks only choose its case.
    const std::string letter =
        Letter((work[kTestResult] & 1) != 0, TestMarginMark(test, settings, UWord(work, kTestFlags)) == '*');
    file.data += from + ", " + FieldText(work.subspan(kTestTo, kNameWidth)).substr(0, kToWidth) + ", " + letter + "\n";
    file.data += FieldText(work.subspan(kTestOperator, kOperatorWidth)) + "\n";
    file.data += FormatInt(Long(work, kTestFarSerial)) + ", " + Fixed(Word(work, kTestNearBattery) / 100.0, 2, 7) +
                 ", " + Fixed(Word(work, kTestFarBattery) / 100.0, 2, 7) + "\n";
    std::vector<std::string> nvp;
    // Each NVP is written as "0." and the hundredths right-aligned to two places: 69 gives "0.69",
    // 5 gives "0. 5".
    for (std::size_t pair = 0; pair < 4; ++pair) nvp.push_back("0." + RightAligned(FormatInt(Word(work, kTestNvp + 2 * pair)), 2));
    file.data += nvp[0] + ", " + nvp[1] + ", " + nvp[2] + ", " + nvp[3] + "\n";
    // An empty cable name given in the tester means the record's own cable was used.
    file.data += FieldText(work.subspan(kTestCableName, kNameWidth)).empty() ? "Complete\n" : "Manufacturer\n";
    // This must follow FillTestCable, as every measurement line reads the test cable it filled.
    WriteMeasurementLines(file, test, settings);
}

void WriteCableLines(MemoryFile& file, const TestCable& testCable, const std::string& model)
{
    const std::span<const std::uint8_t> cable(testCable);
    // Other models write the first 11 points of each 13-point table.
    const std::size_t points = model == kModelQX2731 ? kCableTablePoints : kCableTablePoints - 2;
    auto field = [&](const CableField& f) -> std::string {
        switch (f.kind) {
        case Field::Name: return FieldText(cable.subspan(2 * f.at, kCableNameBytes)).substr(0, kCableNameChars);
        case Field::Word: return FormatInt(Word(cable, 2 * f.at));
        case Field::UWord: return FormatInt(UWord(cable, 2 * f.at));
        // Byte fields take `at` as a byte offset; every other kind takes a word number.
        case Field::Byte: return FormatInt(cable[f.at]);
        case Field::Table: break;
        }
        std::vector<std::string> values;
        for (std::size_t i = 0; i < points; ++i) values.push_back(FormatInt(Word(cable, 2 * (f.at + i))));
        return Joined(values);
    };
    auto line = [&](std::span<const CableField> fields) {
        std::vector<std::string> texts;
        for (const CableField& f : fields) texts.push_back(field(f));
        file.data += Joined(texts) + "\n";
    };
    // The four cable lines in fixed order, ahead of any measurement line.
    line(kCableDefinitionLine);
    line(kLimitsLine);
    line(kNextLine);
    line(kReturnLossLine);
}

void WriteMeasurementLines(MemoryFile& file, ImageTest& test, const TextSettings& settings)
{
    WriteCableLines(file, test.cable, settings.model);
    const std::span<const std::uint8_t> work(test.work.bytes);
    // Which lines are written is decided by the cable's measurement flags word, not by the test
    // record's own section flags.
    const std::uint16_t flags = UWord(test.cable, 2 * kCableFlags);
    const unsigned code = UWord(work, kTestCableCode);
    // Bits 0 to 14 in ascending order, the same order as the section table.
    for (int b = 0; b < 15; ++b) {
        const std::uint16_t flag = static_cast<std::uint16_t>(1u << b);
        if ((flags & flag) == 0) continue;

        if (flag == kWiremapFlag) {
            std::string pins, faults;
            int split = 0;
            DecodeWiremap(test, settings.plan, pins, faults, split);
            file.data += pins + "," + faults + "," + FormatInt(split) + "," + Letter(work[kWiremapResult] != 0) + "\n";
            continue;
        }
        if (flag == kAttenuationFlag && IsFibreCode(code)) {
            file.data += FibreLine(work, test.cable) + "\n";
            continue;
        }
        const Measurement* m = MeasurementOf(flag);
        if (!m) continue;
        if (m->items == Items::One) {
            // The single value is in tenths and has a failure byte of its own rather than result
            // bits.
            file.data += Fixed(Word(work, kSingleValue) / 10.0, 1, 5) + ", " + Letter(work[kSingleResult] != 0) + "\n";
            continue;
        }
        // Items of the pairs the cable has: "value, letter," each, the last comma dropped.
        const int sets =
            m->repeat == Repeat::Ends ? 2 : m->repeat == Repeat::Sets ? std::clamp(test.work.sets, 1, kMaxSets) : 1;
        std::string line;
        for (int set = 0; set < sets; ++set) {
            const std::uint16_t failed = ResultBits(test.work, flag, set);
            for (int item = 0; item < ItemCount(m->items); ++item) {
                if (!ItemPresent(test.cable, m->items, item)) continue;
                line += ItemValue(test, settings.plan, *m, set, item) + ", " +
                        Letter((failed >> item & 1) != 0, MarginMark(test, settings, flag, item, set) == '*') + ",";
            }
        }
        // A measurement with no present items still writes an empty line.
        if (!line.empty()) line.pop_back();
        file.data += line + "\n";
    }
}

}  // namespace quorvex
