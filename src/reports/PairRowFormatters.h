// The pair-data measurements (length, delay, impedance, resistance, capacitance and the
// values "V" and "H") as report lines: one formatter per code turns a Results row into its
// pair, its value text with the unit, and its verdict, and fills the line's limit once. The
// detailed report and the detailed text export pick the formatters from one table.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "database/Records.h"
#include "seams/StringIds.h"

class CReport;

// One cell of a pair-data line: cells 0 to 3 are the cable's pairs A to D, and the value text
// of cell 4 is the line's limit.
struct PairCell {
    int passed = 0;
    std::string value;
    std::string third;
};
inline constexpr std::size_t kPairLineCells = 6;
inline constexpr std::size_t kLimitCell = 4;
using PairLine = std::array<PairCell, kPairLineCells>;

// Reads a Results row of the report's current test; answers the row's verdict (false only for "F" and "f"). `pair` and `value` come in empty.
// On the first row with a pair, while the line's limit is still empty, it sets the limit.
using PairRowFormatter = bool (*)(const CReport& report, const CResultRecord& row, PairLine& line, std::string& pair,
                                  std::string& value);

bool FormatRowL(const CReport&, const CResultRecord&, PairLine&, std::string& pair, std::string& value);
bool FormatRowD(const CReport&, const CResultRecord&, PairLine&, std::string& pair, std::string& value);
bool FormatRowIM(const CReport&, const CResultRecord&, PairLine&, std::string& pair, std::string& value);
bool FormatRowR(const CReport&, const CResultRecord&, PairLine&, std::string& pair, std::string& value);
bool FormatRowC(const CReport&, const CResultRecord&, PairLine&, std::string& pair, std::string& value);
bool FormatRowV(const CReport&, const CResultRecord&, PairLine&, std::string& pair, std::string& value);
bool FormatRowH(const CReport&, const CResultRecord&, PairLine&, std::string& pair, std::string& value);

// Which measurement each line shows, in the order both writers draw them: the code, the
// SubTests name whose rows are formatted, the line's label, its formatter, and whether the
// detailed report and the text export show it.
struct PairRowEntry {
    std::string_view code;
    StringId subTestName;
    StringId lineLabel;
    PairRowFormatter formatter;
    bool detailedReport;
    bool textExport;
};
extern const std::array<PairRowEntry, 7> kPairRows;
