// The layouts of a QUORVEX tester's memory images: the record chain of the test image, the
// packed test record and the fixed-layout working record it unpacks into, and the 240-byte
// cable record of the cable and custom images. Numbers arrive big-endian and are turned
// little-endian in place once, right after the receive; offsets are bytes from the start of
// the structure named.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qimage {

// ---- Test image: a chain of records from offset 0 ----
//
// | part    | width          | meaning                                                        |
// |---------|----------------|----------------------------------------------------------------|
// | header  | 16             | bits 2-15: body length in bytes; bit 1: job or test record;    |
// |         |                | bit 0: in use (clear: deleted). 0xFFFF ends the chain.         |
// | body    | header & 0xFFFC | a job record or a test record; the next header follows it     |
//
// A body's first word tells them apart: bit 15 clear = job, set = test.
inline constexpr std::size_t kHeaderBytes = 2;
inline constexpr std::uint16_t kEndMark = 0xFFFF;
inline constexpr std::uint16_t kLengthMask = 0xFFFC;
inline constexpr std::uint16_t kKindMask = 0x0003;
inline constexpr int kKindDeleted = 2;
inline constexpr int kKindActive = 3;
inline constexpr std::uint16_t kTestRecordBit = 0x8000;

// Job record body.
inline constexpr std::size_t kJobNumber = 0;  // 16
inline constexpr std::size_t kJobName = 2;    // text up to the end of the body

// Test record body, fixed part; the working record holds it at the same offsets.
//
// | offset | width     | field                                                      |
// |--------|-----------|------------------------------------------------------------|
// | 0      | 16        | bit 15 set                                                 |
// | 2      | 16        | wiremap word A (four pin nibbles, lowest first)            |
// | 4      | 16        | number of the test's job                                   |
// | 6      | 32 unsig. | seconds since 1 January 1990 00:00:00                      |
// | 10     | 32        | far-end serial number                                      |
// | 14, 16 | 16 each   | near-end and far-end adaptor codes                         |
// | 18     | 16 unsig. | cable code (900-909: custom cable 0-9)                     |
// | 20     | byte      | bit 0: the test failed                                     |
// | 22     | 16        | section flags; bit 15: left out of the catalogue           |
// | 24     | 4 x 16    | NVP of pairs 1-4 in hundredths (fibre: wavelength index)   |
// | 32     | 4 bytes   | pair codes of pairs 1-4 (two pin nibbles; 0 = absent)      |
// | 36     | text 18   | cable name given in the tester (empty: the record's name)  |
// | 54     | text 18   | test name (From)                                           |
// | 72     | text 18   | To                                                         |
// | 90     | text 24   | operator                                                   |
// | 114    | 16        | near-end battery, hundredths of a volt                     |
// | 116    | 16        | far-end battery, hundredths of a volt                      |
// | 118    | 16        | wiremap word B                                             |
// | 120    | 2 bytes   | split-pair cache (pair indexes; byte 121 = 0: none)        |
inline constexpr std::size_t kTestFirstWord = 0;
inline constexpr std::size_t kTestWiremapA = 2;
inline constexpr std::size_t kTestJob = 4;
inline constexpr std::size_t kTestSeconds = 6;
inline constexpr std::size_t kTestFarSerial = 10;
inline constexpr std::size_t kTestNearAdaptor = 14;
inline constexpr std::size_t kTestFarAdaptor = 16;
inline constexpr std::size_t kTestCableCode = 18;
inline constexpr std::size_t kTestResult = 20;
inline constexpr std::size_t kTestFlags = 22;
inline constexpr std::size_t kTestNvp = 24;
inline constexpr std::size_t kTestPairCodes = 32;
inline constexpr std::size_t kTestCableName = 36;
inline constexpr std::size_t kTestFrom = 54;
inline constexpr std::size_t kTestTo = 72;
inline constexpr std::size_t kTestOperator = 90;
inline constexpr std::size_t kTestNearBattery = 114;
inline constexpr std::size_t kTestFarBattery = 116;
inline constexpr std::size_t kTestWiremapB = 118;
inline constexpr std::size_t kTestSplitPair = 120;
inline constexpr std::size_t kTestFixedBytes = 122;
inline constexpr std::size_t kNameWidth = 18;      // cable name, From, To
inline constexpr std::size_t kOperatorWidth = 24;
inline constexpr std::uint16_t kOmittedFromCatalogue = 0x8000;
inline constexpr std::uint16_t kFibreFlags = 0x0020;

// The numbers of an active test record's fixed part that the conversion turns around.
inline constexpr std::array<std::size_t, 13> kFixedWords = {2, 4, 14, 16, 18, 22, 24, 26, 28, 30, 114, 116, 118};
inline constexpr std::array<std::size_t, 2> kFixedLongs = {kTestSeconds, kTestFarSerial};

// ---- Sections: after the fixed part the packed record holds the sections whose flag is
// set, in table order and without gaps; the working record keeps each at its own offset. ----

// A run of consecutive numbers of one width that the section's decoder turns around.
struct NumberRun {
    std::uint16_t offset;  // in the working record
    std::uint8_t count;
    std::uint8_t bytes;    // 2 or 4
};

struct SectionLayout {
    std::uint16_t flag;
    bool always;           // copied whatever the flags say (the decoder still needs the flag)
    std::uint16_t offset;  // in the working record
    std::uint16_t bytes;   // per set for the repeated sections
    bool repeated;         // once or twice (the set count), the second set right after the first
    std::array<NumberRun, 2> runs;  // of the first set; a run of count 0 is unused
};

// | flag   | offset | bytes | content                                                      |
// |--------|--------|-------|--------------------------------------------------------------|
// | 0x0001 | 122    | 16    | wiremap: 9 pin bytes, a byte, shield position (132), four    |
// |        |        |       | times the shield's pin code (134), result 136, spare         |
// | 0x0002 | 138    | 10    | loop resistance 1-4, result 146, spare                       |
// | always | 148    | 10    | length 1-4 (converted when 0x0004 is set), result 156, spare |
// | 0x0008 | 158    | 18    | capacitance 1-4 as 32-bit numbers, result 174, spare         |
// | 0x0010 | 176    | 76    | NEXT, two ends of 38: 6 values, 6 indexes, 6 words, result,  |
// |        |        |       | spare                                                        |
// | 0x0020 | 252    | 26    | attenuation: 4 values, 4 indexes, 4 words, result 276, spare |
// | 0x0040 | 278    | 36    | ACR, two ends of 18: 4 values, 4 indexes, result, spare      |
// | 0x0080 | 314    | 52    | return loss, two ends of 26: as attenuation                  |
// | 0x0100 | 366    | 10    | impedance 1-4, result 374, spare                             |
// | 0x0200 | 376    | 20    | delay 1-4, skew 1-4, a word, result 394, spare               |
// | 0x0400 | 396    | 52    | power-sum NEXT, two ends of 26 laid out as return loss       |
// | 0x0800 | 448    | 36    | power-sum ACR, two ends of 18 laid out as ACR                |
// | 0x1000 | 484    | 4     | one value, result 486, spare                                 |
// | 0x2000 | 488    | 74    | ELFEXT per set: 12 values, 12 indexes, 12 words, result word |
// | 0x4000 | 636    | 26    | power-sum ELFEXT per set: as attenuation                     |
inline constexpr std::array<SectionLayout, 15> kSections = {{
    {0x0001, false, 122, 16, false, {{{132, 2, 2}, {0, 0, 0}}}},
    {0x0002, false, 138, 10, false, {{{138, 4, 2}, {0, 0, 0}}}},
    {0x0004, true, 148, 10, false, {{{148, 4, 2}, {0, 0, 0}}}},
    {0x0008, false, 158, 18, false, {{{158, 4, 4}, {0, 0, 0}}}},
    {0x0010, false, 176, 76, false, {{{176, 18, 2}, {214, 18, 2}}}},
    {0x0020, false, 252, 26, false, {{{252, 12, 2}, {0, 0, 0}}}},
    {0x0040, false, 278, 36, false, {{{278, 8, 2}, {296, 8, 2}}}},
    {0x0080, false, 314, 52, false, {{{314, 12, 2}, {340, 12, 2}}}},
    {0x0100, false, 366, 10, false, {{{366, 4, 2}, {0, 0, 0}}}},
    {0x0200, false, 376, 20, false, {{{376, 9, 2}, {0, 0, 0}}}},
    {0x0400, false, 396, 52, false, {{{396, 12, 2}, {422, 12, 2}}}},
    {0x0800, false, 448, 36, false, {{{448, 8, 2}, {466, 8, 2}}}},
    {0x1000, false, 484, 4, false, {{{484, 1, 2}, {0, 0, 0}}}},
    {0x2000, false, 488, 74, true, {{{488, 37, 2}, {0, 0, 0}}}},
    {0x4000, false, 636, 26, true, {{{636, 12, 2}, {0, 0, 0}}}},
}};
inline constexpr std::size_t kWorkRecordBytes = 688;  // room for two sets of the last two sections

// Single fields of the working record's sections.
inline constexpr std::size_t kWirePins = 122;       // nine pin bytes: positions 1-8 and the shield
inline constexpr std::size_t kShieldPosition = 132;
inline constexpr std::size_t kShieldCode = 134;     // four times the shield's pin code
inline constexpr std::size_t kWiremapResult = 136;  // non-zero: failed
inline constexpr std::size_t kLengths = 148;        // pairs 1-4, tenths of a metre
inline constexpr std::size_t kNextIndexes = 188;    // end 0's frequency indexes; end 1's 38 bytes on
inline constexpr std::size_t kNextThirdBlock = 200; // end 0's further words
inline constexpr std::size_t kNextEndBytes = 38;
inline constexpr std::size_t kFibreLoss = 252;      // a fibre test's loss, and 254 for a second wavelength
inline constexpr std::size_t kFibreMode = 260;
inline constexpr std::size_t kFibreResult = 276;    // bit n: wavelength n failed
inline constexpr std::size_t kSingleValue = 484;
inline constexpr std::size_t kSingleResult = 486;   // non-zero: failed
inline constexpr int kMaxSets = 2;

// ---- Cable record: 120 words (word n at byte 2n) ----
//
// | words   | field                                     | words   | field                      |
// |---------|-------------------------------------------|---------|----------------------------|
// | 0       | cable code (key; the limits' standard)    | 57, 58  | length upper, lower limit  |
// | 1       | cable-type number                         | 59      | loop resistance limit      |
// | 2, 3    | near-end and far-end adaptor codes        | 60-63   | bytes 120-127: module code,|
// | 4-19    | name, text of up to 32 bytes (*)          |         | spare, pair codes 1-4,     |
// | 20-32   | ACR limit at the 13 table frequencies     |         | pinout code, spare (*)     |
// | 33      | ACR limit value                           | 64-67   | NVP of pairs 1-4           |
// | 34      | ACR limit model, first byte (*)           | 68-80   | return loss limit table    |
// | 35-47   | attenuation limit table                   | 81      | return loss limit value    |
// | 48      | attenuation reference length              | 82      | return loss model (*)      |
// | 49      | attenuation limit model, first byte (*)   | 83-87   | five frequencies           |
// | 50      | attenuation limit value                   | 88-100  | ELFEXT limit table         |
// | 51      | measurement flags (test copy: sections)   | 101     | ELFEXT limit value         |
// | 52      | capacitance limit                         | 102     | ELFEXT model (*)           |
// | 53, 54  | delay and skew limits                     | 103-115 | NEXT limit table           |
// | 55, 56  | impedance upper and lower limits          | 116     | NEXT limit value           |
// |         |                                           | 117     | NEXT model (*)             |
// |         |                                           | 118     | information flags          |
// |         |                                           | 119     | allowance, first byte (*)  |
// (*) bytes and text, left in the order they came.
inline constexpr std::size_t kCableRecordBytes = 240;
inline constexpr std::size_t kCableCode = 0;  // word numbers
inline constexpr std::size_t kCableType = 1;
inline constexpr std::size_t kCableNearAdaptor = 2;
inline constexpr std::size_t kCableFarAdaptor = 3;
inline constexpr std::size_t kCableName = 4;
inline constexpr std::size_t kCableNameBytes = 32;
inline constexpr std::size_t kCableAcrTable = 20;
inline constexpr std::size_t kCableAttenuationTable = 35;
inline constexpr std::size_t kCableAttenuationModelByte = 98;  // a byte offset
inline constexpr std::size_t kCableAttenuationValue = 50;
inline constexpr std::size_t kCableFlags = 51;
inline constexpr std::size_t kCablePairCodesByte = 122;  // a byte offset
inline constexpr std::size_t kCableNvp = 64;
inline constexpr std::size_t kCableReturnLossTable = 68;
inline constexpr std::size_t kCableElfextTable = 88;
inline constexpr std::size_t kCableNextTable = 103;
inline constexpr std::size_t kCableTablePoints = 13;
inline constexpr std::size_t kCableCapacitanceLimit = 52;
inline constexpr std::size_t kCableDelayLimit = 53;
inline constexpr std::size_t kCableSkewLimit = 54;
inline constexpr std::size_t kCableImpedanceUpper = 55;
inline constexpr std::size_t kCableImpedanceLower = 56;
inline constexpr std::size_t kCableLengthUpper = 57;
inline constexpr std::size_t kCableResistanceLimit = 59;
inline constexpr std::size_t kCableInfo = 118;
inline constexpr std::uint16_t kInfoLengthRange = 0x0002;  // the length margin is a range above the limit
inline constexpr std::size_t kCableAllowanceByte = 238;    // a byte offset; 0: no margin marks

// The words the conversion turns around, as runs of (first word, count).
struct WordRun {
    std::uint8_t first;
    std::uint8_t count;
};
inline constexpr std::array<WordRun, 8> kCableWordRuns = {
    {{0, 4}, {20, 14}, {35, 14}, {50, 10}, {64, 18}, {83, 19}, {103, 14}, {118, 1}}};

// Custom image: its first 2400 bytes are the records of custom cables 0 to 9.
inline constexpr std::size_t kCustomCables = 10;
inline constexpr std::size_t kCustomImageBytes = kCustomCables * kCableRecordBytes;
inline constexpr unsigned kCustomCodeBase = 900;
inline constexpr unsigned kFibreCodeHundreds = 6;  // codes 600-699
inline constexpr unsigned kFibreLossCode = 600;    // keeps its loss limit in the working record
inline constexpr std::size_t kFibreLossLimit = 268;  // and 270 for a second wavelength

using CableRecord = std::span<const std::uint8_t, kCableRecordBytes>;

// A test's date and time, split by the tester's own calendar.
struct ImageTime {
    std::uint16_t year;
    std::uint8_t month, day, hour, minute, second;  // month and day from 1
    bool operator==(const ImageTime&) const = default;
};

// ---- Reading numbers and texts ----

// Little-endian, as the numbers stand after the conversion.
inline std::int16_t Word(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
inline std::uint16_t UWord(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(Word(bytes, offset));
}
inline std::int32_t Long(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(std::uint32_t{UWord(bytes, offset)} | std::uint32_t{UWord(bytes, offset + 2)} << 16);
}
inline void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A text field: up to its zero byte, and never past its width, so that a field the tester
// filled to the brim does not run into the next one.
inline std::string FieldText(std::span<const std::uint8_t> field)
{
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

}  // namespace qimage
