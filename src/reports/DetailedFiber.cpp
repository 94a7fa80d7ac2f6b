#include "reports/DetailedReport.h"

// The fibre tables are not drawn yet.
int CDetailedReport::DrawFiber(IReportCanvas& /*dc*/, CDetailedReport& /*report*/) { return 0; }

int CDetailedReport::DrawFiberFI(IReportCanvas& /*dc*/, CDetailedReport& /*report*/) { return 0; }
