// The Tests and Cable rows the test grid shows, read from the open tables: the tests of a job
// through the PARENT tag, and a cable's Name by its KeyNo. The Tests table is left on its
// PARENT tag without a filter.
#pragma once
#include <string>
#include <vector>

#include "browse/TestRowSource.h"

class UCable;
class UTests;

class CTestsGridRows {
public:
    CTestsGridRows(UTests& tests, UCable& cable) : m_tests(tests), m_cable(cable) {}

    // The job's live tests in record order (the grid orders them by From and To).
    std::vector<TestRow> ReadJobTests(const std::string& jobKey);
    bool ReadCableName(const std::string& cableKey, std::string& name);

private:
    UTests& m_tests;
    UCable& m_cable;
};
