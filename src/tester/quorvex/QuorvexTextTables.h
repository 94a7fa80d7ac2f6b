// The fixed tables of the transfer text the image road writes from a working record: fibre
// mode and fibre names, the wavelength index of a fibre cable code, the adaptors' pin orders,
// and where each measurement keeps its values, frequency indexes and result bits.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qtext {

// Indexed by words of the image: an index outside a table names nothing.
inline constexpr std::array<std::string_view, 4> kFibreModes = {"LOW", "MID", "HIGH", "OFF"};
inline constexpr std::array<std::string_view, 8> kFibreNames = {"850 nm", "1300 nm", "1310 nm", "1550 nm",
                                                                "50u",    "62.5u",   "8-9u",    "Generic"};

// Fibre cable codes are 600-699; each has a wavelength index into kFibreNames (0 otherwise).
inline constexpr unsigned kFibreFirst = 600;
inline constexpr unsigned kFibreLast = 699;
inline constexpr unsigned kTwoWavelengthCode = 602;
struct Wavelength {
    unsigned code;
    int index;
};
inline constexpr std::array<Wavelength, 3> kWavelengths = {{{604, 1}, {605, 2}, {606, 3}}};
inline constexpr std::array<unsigned, 2> kSingleModeCodes = {605, 606};  // mode text "8-9u"

// A pin order: the pin numbers of positions 1 to 8 (0 = no pin there).
using PinOrder = std::array<std::uint8_t, 8>;

struct AdaptorOrder {
    std::uint16_t code;  // near-end adaptor code
    PinOrder order;
};
inline constexpr PinOrder kOrder568 = {7, 8, 3, 6, 5, 4, 1, 2};
inline constexpr std::array<AdaptorOrder, 21> kAdaptorOrders = {{
    {100, kOrder568},  {200, kOrder568},  {300, kOrder568},  {400, kOrder568},  {500, kOrder568},
    {600, kOrder568},  {700, kOrder568},  {1000, kOrder568}, {1100, kOrder568}, {1500, kOrder568},
    {1900, kOrder568}, {2000, kOrder568},
    {800, {5, 4, 3, 6, 1, 2, 7, 8}},
    {900, {5, 4, 1, 2, 3, 6, 7, 8}},
    {1200, {0, 0, 3, 6, 5, 4, 0, 0}}, {1300, {0, 0, 3, 6, 5, 4, 0, 0}}, {2300, {0, 0, 3, 6, 5, 4, 0, 0}},
    {1400, {1, 2, 0, 0, 0, 0, 0, 0}}, {1600, {1, 2, 0, 0, 0, 0, 0, 0}}, {1700, {1, 2, 0, 0, 0, 0, 0, 0}},
    {1800, {1, 2, 0, 0, 0, 0, 0, 0}},
}};

// The code 9999 stands for 700, and the test cable is changed to say so.
inline constexpr std::uint16_t kAdaptorAlias = 9999;
inline constexpr std::uint16_t kAdaptorAliasOf = 700;

// Built adaptors: a code with bit 15 set whose class ((code >> 8) & 0x7F) is 0 to 3, and the
// codes below; code & 7 picks the order.
inline constexpr std::uint16_t kBuiltAdaptorBit = 0x8000;
inline constexpr unsigned kLastBuiltClass = 3;
inline constexpr std::array<std::uint16_t, 4> kBuiltAdaptorCodes = {3200, 3300, 3400, 3500};
inline constexpr std::array<PinOrder, 8> kBuiltOrders = {{
    {7, 8, 3, 6, 5, 4, 1, 2},
    {7, 8, 3, 6, 1, 2, 5, 4},
    {7, 8, 1, 2, 5, 4, 3, 6},
    {7, 8, 1, 2, 3, 6, 5, 4},
    {7, 8, 5, 4, 1, 2, 3, 6},
    {7, 8, 5, 4, 3, 6, 1, 2},
    {7, 8, 3, 6, 5, 4, 1, 2},
    {7, 8, 3, 6, 5, 4, 1, 2},
}};

// An adaptor with neither an order nor a built form: pins straight through.
inline constexpr PinOrder kStraightOrder = {1, 2, 3, 4, 5, 6, 7, 8};

// Pair combinations as pair indexes 0-3: the six of NEXT (1-2, 1-3, 1-4, 2-3, 2-4, 3-4) and the
// twelve ordered ones of ELFEXT (1-2, 1-3, 1-4, 2-1, 2-3, ...).
struct PairIndexes {
    int first, second;
};
inline constexpr std::array<PairIndexes, 6> kCombinations = {{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}};
inline constexpr std::array<PairIndexes, 12> kOrderedCombinations = {
    {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {3, 0}, {3, 1}, {3, 2}}};

// ---- Lines 5 to 8: the test cable, field by field ----

enum class Field : std::uint8_t {
    Name,   // the cable name, at most 30 characters
    Word,   // a signed word, by word number
    UWord,  // an unsigned word, by word number
    Byte,   // an unsigned byte, by byte offset
    Table,  // a limit table's points from its first word: 13 for a QX2731, 11 for the others
};
struct CableField {
    Field kind;
    std::uint8_t at;
};
inline constexpr std::size_t kCableNameChars = 30;

// Pair codes and pinout (bytes 122-126), adaptors, information word, allowance, the test's
// section flags, NVP of pairs 1-4, bandwidth and the four scan and graph frequencies.
inline constexpr std::array<CableField, 22> kCableDefinitionLine = {{
    {Field::Name, 4},    {Field::UWord, 0},  {Field::UWord, 1},  {Field::Byte, 122}, {Field::Byte, 123},
    {Field::Byte, 124},  {Field::Byte, 125}, {Field::Byte, 126}, {Field::UWord, 2},  {Field::UWord, 3},
    {Field::Word, 118},  {Field::Byte, 238}, {Field::UWord, 51}, {Field::Word, 64},  {Field::Word, 65},
    {Field::Word, 66},   {Field::Word, 67},  {Field::Word, 83},  {Field::Word, 84},  {Field::Word, 85},
    {Field::Word, 86},   {Field::Word, 87},
}};
// Module code and its spare byte; length, impedance, delay, skew, capacitance and loop
// resistance limits; attenuation reference length, model, value and table.
inline constexpr std::array<CableField, 14> kLimitsLine = {{
    {Field::Byte, 120}, {Field::Byte, 121}, {Field::Word, 57}, {Field::Word, 58}, {Field::Word, 55},
    {Field::Word, 56},  {Field::Word, 53},  {Field::Word, 54}, {Field::Word, 52}, {Field::Word, 59},
    {Field::Word, 48},  {Field::Byte, 98},  {Field::Word, 50}, {Field::Table, 35},
}};
// NEXT value, model and table; ACR value, model and table.
inline constexpr std::array<CableField, 6> kNextLine = {{
    {Field::Word, 116}, {Field::Byte, 234}, {Field::Table, 103}, {Field::Word, 33}, {Field::Byte, 68}, {Field::Table, 20},
}};
// Return loss value, model and table; ELFEXT value, model and table.
inline constexpr std::array<CableField, 6> kReturnLossLine = {{
    {Field::Word, 81}, {Field::Byte, 164}, {Field::Table, 68}, {Field::Word, 101}, {Field::Byte, 204}, {Field::Table, 88},
}};

// ---- The measurements of the section flags, as the text writes them ----

enum class Items : std::uint8_t { Pairs, Combinations, OrderedCombinations, One };
enum class Value : std::uint8_t { Plain, Length, Capacitance, Impedance, Delay, Single, Swept };
enum class Limit : std::uint8_t { None, Next, Attenuation, Acr, ReturnLoss, Elfext };
enum class Repeat : std::uint8_t { Once, Ends, Sets };  // two ends, or the test's set count

struct Measurement {
    std::uint16_t flag;
    Items items;
    Value value;
    Repeat repeat;
    std::uint16_t values;   // the first value in the working record
    std::uint16_t indexes;  // the first frequency index (swept measurements)
    std::uint16_t stride;   // bytes from one end or set to the next
    std::uint16_t result;   // the result bits of end or set 0: a byte, a word for ELFEXT
    Limit limit;
    int limitOffset;        // tenths added to the limit (power sums: -3.0 dB)
    bool spacedFrequency;   // ",%7.2f, " rather than ",%7.2f,"
    bool resultWord;
    // Margin tolerance in tenths or percent, other models and QX2731; negative: never marked.
    std::array<int, 2> tolerance;
};

inline constexpr int kNoMark = -1;
inline constexpr std::uint16_t kDelaySkews = 384;  // skew of pair 1, after the four delays

// The wiremap (0x0001) and fibre loss are written apart.
inline constexpr std::array<Measurement, 14> kMeasurements = {{
    {0x0002, Items::Pairs, Value::Plain, Repeat::Once, 138, 0, 0, 146, Limit::None, 0, false, false, {1, 1}},
    {0x0004, Items::Pairs, Value::Length, Repeat::Once, 148, 0, 0, 156, Limit::None, 0, false, false, {5, 5}},
    {0x0008, Items::Pairs, Value::Capacitance, Repeat::Once, 158, 0, 0, 174, Limit::None, 0, false, false, {2, 2}},
    {0x0010, Items::Combinations, Value::Swept, Repeat::Ends, 176, 188, 38, 212, Limit::Next, 0, true, false, {7, 2}},
    {0x0020, Items::Pairs, Value::Swept, Repeat::Once, 252, 260, 0, 276, Limit::Attenuation, 0, true, false, {7, 2}},
    {0x0040, Items::Pairs, Value::Swept, Repeat::Ends, 278, 286, 18, 294, Limit::Acr, 0, false, false,
     {kNoMark, kNoMark}},
    {0x0080, Items::Pairs, Value::Swept, Repeat::Ends, 314, 322, 26, 338, Limit::ReturnLoss, 0, false, false, {7, 2}},
    {0x0100, Items::Pairs, Value::Impedance, Repeat::Once, 366, 0, 0, 374, Limit::None, 0, false, false, {50, 50}},
    {0x0200, Items::Pairs, Value::Delay, Repeat::Once, 376, 0, 0, 394, Limit::None, 0, false, false, {3, 3}},
    {0x0400, Items::Pairs, Value::Swept, Repeat::Ends, 396, 404, 26, 420, Limit::Next, -30, false, false, {7, 2}},
    {0x0800, Items::Pairs, Value::Swept, Repeat::Ends, 448, 456, 18, 464, Limit::Acr, -30, false, false,
     {kNoMark, kNoMark}},
    {0x1000, Items::One, Value::Single, Repeat::Once, 484, 0, 0, 486, Limit::None, 0, false, false, {kNoMark, kNoMark}},
    {0x2000, Items::OrderedCombinations, Value::Swept, Repeat::Sets, 488, 512, 74, 560, Limit::Elfext, 0, true, true,
     {7, 2}},
    {0x4000, Items::Pairs, Value::Swept, Repeat::Sets, 636, 644, 26, 660, Limit::Elfext, -30, false, false, {7, 2}},
}};

// The skew's own tolerance beside the delay's percent.
inline constexpr std::array<int, 2> kSkewTolerance = {7, 2};
// Attenuation limits of 3.0 dB and less give no margin mark.
inline constexpr int kUnmarkedAttenuationLimit = 30;

// Values the text writes as out of range, and the cables under 5 m.
inline constexpr std::int32_t kLargestCapacitance = 1550000;
inline constexpr int kLeastImpedance = 200;
inline constexpr int kLargestImpedance = 2500;
inline constexpr int kShortLength = 50;  // tenths of a metre
inline constexpr unsigned kAlwaysLongTypesFirst = 494;  // cable-type numbers 494-499 are never short
inline constexpr unsigned kAlwaysLongTypesEnd = 500;

// The margin of split-pair detection: both ends' NEXT limits this far above the pair's value.
inline constexpr int kSplitPairMargin = 270;

}  // namespace qtext
