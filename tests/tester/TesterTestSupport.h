// Shared set-up of the tester tests: the language texts as "<id>", a recording user
// interface, and builders of expected rows.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "database/ProgramGlobals.h"
#include "support/FakeUserInterface.h"
#include "tester/TesterRecords.h"

// Installs fake texts and a fake user interface in theGlobals for the test's lifetime.
class ScopedTesterGlobals {
public:
    ScopedTesterGlobals()
    {
        theGlobals.m_pStrings = &strings;
        theGlobals.m_pUserInterface = &ui;
        theGlobals.m_ErrorList.DeleteAll();
    }
    ~ScopedTesterGlobals()
    {
        theGlobals.m_pStrings = nullptr;
        theGlobals.m_pUserInterface = nullptr;
        theGlobals.m_ErrorList.DeleteAll();
    }
    FakeStringSource strings;
    FakeUserInterface ui;
};

// A results row: name, NoColumns, result letter and the (column name, data) pairs in order.
inline CResultRecord ResultsRow(const std::string& parent, const std::string& name, const std::string& columns,
                                const std::string& result,
                                std::initializer_list<std::pair<std::string, std::string>> cells)
{
    CResultRecord row;
    row[result_el::kParent] = parent;
    row[result_el::kName] = name;
    row[result_el::kNoColumns] = columns;
    row[result_el::kResult] = result;
    std::size_t c = 0;
    for (const auto& [colName, data] : cells) {
        row[result_el::ColName(c)] = colName;
        row[result_el::ColData(c)] = data;
        ++c;
    }
    return row;
}
