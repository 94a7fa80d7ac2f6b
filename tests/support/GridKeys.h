// The grid showing one row per test key, the first current, as the grid loader fills it.
#pragma once
#include <string>
#include <vector>

class CTestGridState;
class ITestGridState;

void ShowKeysInGrid(CTestGridState& grid, const std::vector<std::string>& testKeys);
// The key of each row, in the grid's order.
std::vector<std::string> KeysInGrid(const ITestGridState& grid);
