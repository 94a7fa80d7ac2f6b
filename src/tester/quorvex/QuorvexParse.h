// The QUORVEX reply parsers: functions of one reply's text and its parse context, which fill
// a parsed test. Nothing outlives one reply (or one record file): what a line leaves for the
// lines after it travels in the context. Header lines 0 to 3, cable lines 4 to 8, measurement
// lines from 9 on. Each line parser answers 0 for a line taken, 1 for a bad line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tester/Instrument.h"

class CCableTypeCatalog;
class IProgramServices;

namespace quorvex {

// Measurement-line types: the bits of reply line 5's mask.
enum : std::uint16_t {
    kWiremap = 0x0001, kResistance = 0x0002, kLength = 0x0004, kCapacitance = 0x0008, kNext = 0x0010,
    kAttenuation = 0x0020, kAcr = 0x0040, kReturnLoss = 0x0080, kImpedance = 0x0100, kDelay = 0x0200,
    kPowerSumNext = 0x0400, kPowerSumAcr = 0x0800, kH = 0x1000, kElfext = 0x2000, kPowerSumFext = 0x4000,
    kIgnored = 0x8000
};

// Points of a limit curve: 13 for a QX2731, 11 for the other models.
int CurvePointsOf(int model);

// A line of a reply that is the tester's refusal ("ERR = ", "Huh?", "Bad ").
bool IsErrorReply(const std::string& line);

// The lines of a reply, each with its line end, up to the last complete one.
std::vector<std::string> ReplyLines(const std::string& reply, char lineEnd);

// What the lines of one reply share.
struct ParseContext {
    int curvePoints = 11;
    const CCableTypeCatalog* catalogue = nullptr;  // null: every cable type is unknown
    const MeasurementLabels* labels = nullptr;     // null: the language's texts of the moment
    const IProgramServices* program = nullptr;     // the texts of string ids; never null
    // Set by line 4 ("Manufacturer": line 5 keeps the tester's cable name), read by line 5.
    bool manufacturerCable = false;
    // The types of the measurement lines from line 9 on, in order: line 5's mask.
    std::vector<std::uint16_t> measurementLines{};
};

int ParseHeaderLine(const std::vector<std::string>& fields, int lineNumber, const ParseContext& ctx,
                    ParsedTest& out);
// Lines 4 to 8 as text; fields in parentheses keep their commas.
int ParseCableLine(const std::string& line, int lineNumber, ParseContext& ctx, ParsedTest& out);
int ParseCableFields(const std::vector<std::string>& fields, int lineNumber, ParseContext& ctx, ParsedTest& out);
void SetMeasurementMask(const std::string& text, ParseContext& ctx);
// A line past the mask's count is taken and ignored.
int ParseMeasurementLine(const std::string& line, int lineNumber, const ParseContext& ctx, ParsedTest& out);

// One whole transfer reply, its lines ended by carriage returns (a last line without one is
// not read). Nothing when the tester refused the transfer (an error as the first line), a
// line was bad, or the reply was cut short of the fixed lines and every announced
// measurement line.
std::optional<ParsedTest> ParseReply(const std::string& reply, ParseContext ctx);

// The transfer text written from memory images, its lines ended by line feeds. Read as a
// reply, except that it is never the tester's refusal and a measurement line holding only
// its line end (a measurement with no item) is passed over. Nothing when a line was bad.
std::optional<ParsedTest> ParseImageText(const std::string& text, ParseContext ctx);

}  // namespace quorvex
