#include "reports/DetailedReport.h"

// The pin map is not drawn yet.
int CDetailedReport::DrawWiremap(IReportCanvas& /*dc*/, CDetailedReport& /*report*/) { return 0; }
