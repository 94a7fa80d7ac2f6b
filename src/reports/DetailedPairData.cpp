#include "reports/DetailedReport.h"

// The pair-data table is not drawn yet.
int CDetailedReport::DrawPairData(IReportCanvas& /*dc*/, CDetailedReport& /*report*/) { return 0; }

bool CDetailedReport::DrawPairRow(IReportCanvas& /*dc*/, const std::string& /*subTestName*/, PairColumns& /*columns*/,
                                  std::string& /*spread*/, PairRowFormatter /*formatter*/)
{
    return false;
}

std::string CDetailedReport::GetPairName(int /*k*/) const { return {}; }
