// The Tests and Cable rows the test grid shows, read from the open tables: the tests of a job
// through the PARENT tag in record order, and a cable's Name by its KeyNo. Each table keeps
// the tag it had, and the Tests table is left without a filter.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "browse/TestRowSource.h"

class UCable;
class UTests;

class CTestsGridRows {
public:
    CTestsGridRows(UTests& tests, UCable& cable) : m_tests(tests), m_cable(cable) {}

    // The job's tests in FROM+TO order.
    std::vector<TestRow> ReadJobTests(const std::string& jobKey);
    // A job's tests name a few cables many times: each is read once per ReadJobTests.
    bool ReadCableName(const std::string& cableKey, std::string& name);

private:
    UTests& m_tests;
    UCable& m_cable;
    std::map<std::string, std::optional<std::string>> m_cableNames;  // since ReadJobTests
};
