// The grid showing one row per test key, the first current, as the grid loader fills it.
#pragma once
#include <string>
#include <vector>

class CTestGridState;

void ShowKeysInGrid(CTestGridState& grid, const std::vector<std::string>& testKeys);
