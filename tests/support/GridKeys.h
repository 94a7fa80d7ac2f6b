// The grid showing one row per test key, the first current, as the grid loader fills it.
#pragma once
#include <string>
#include <vector>

class CTestGridState;
class IReportSource;
class ITestGridState;

void ShowKeysInGrid(CTestGridState& grid, const std::vector<std::string>& testKeys);
// The key of each row, in the grid's order.
std::vector<std::string> KeysInGrid(const ITestGridState& grid);
// The grid's keys as a report reads them, in the grid's order.
std::vector<std::string> KeysInGrid(const IReportSource& source);
