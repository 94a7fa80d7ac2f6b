// The fibre tables the brief and the detailed report share: six equal columns headed by the
// column names a Results row carries, the cell texts of a loss row (kinds B and G) and of an
// event row (kind FI), and the verdict cell with its colour.
#pragma once
#include <array>
#include <string>

#include "reports/ReportCanvas.h"
#include "seams/Geometry.h"
#include "seams/StringIds.h"

#include "database/Records.h"

class CReport;

inline constexpr std::size_t kFiberColumns = 6;
inline constexpr std::size_t kFiberVerdictColumn = 1;
using FiberColumns = std::array<IntRect, kFiberColumns>;
using FiberCells = std::array<std::string, kFiberColumns>;
// The remark of a loss row by its mode code 0 to 3; a report that draws loss rows loads them.
inline constexpr StringId kFiberModeIds[] = {ids::kFiberModeLoss, ids::kFiberModeTwoWay, ids::kFiberModeReference,
                                             ids::kFiberModePower};

// A Results row as the fibre tables read it: ColName0 to 5, ColData0 to 5 and Result.
struct FiberRow {
    FiberCells names, data;
    std::string result;
};
FiberRow ReadFiberRow(const CResultRecord& results);

// A loss row: the wavelength, the loss (stored in tenths) in dB or, in power mode, dBm, the
// limit, the margin and the mode's remark. A mode code that is not 0 to 3 gives no remark and
// the loss in dB. The verdict column is left empty.
FiberCells FiberLossCells(const CReport& report, const FiberRow& row);
// An event row: ColData0, the loss and the limit in dB as stored, the margin and ColData4.
// The verdict column is left empty.
FiberCells FiberEventCells(const CReport& report, const FiberRow& row);

// A fibre table being drawn: its six columns of 16 per cent of the body each, the lines it
// accounts for and the line height of the font last selected.
struct FiberTable {
    FiberColumns columns;
    int lines = 2;
    int h = 0;
};
// A table at the body's top. When printing and `verdictLine` is not 0, the verdict line of the
// sub-test the SubTests table stands on comes first and counts a line; the columns start below
// it, in the bold underlined font.
FiberTable BeginFiberTable(CReport& report, IReportCanvas& dc, StringId verdictLine);
// The loss row of the sub-test the SubTests table stands on (its first Results row) under the
// row's headings; nothing when it has none.
void DrawFiberLoss(CReport& report, IReportCanvas& dc, FiberTable& table);
// Every event of that sub-test under the first one's headings, a line each, last first.
void DrawFiberEvents(CReport& report, IReportCanvas& dc, FiberTable& table);
