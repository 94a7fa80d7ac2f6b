// What the reports read, through one narrow port: the grid's tests of the print scope, each
// test by key (its row alone, or whole), the current job and its customer, and a test's
// length. A report never touches a table or a cursor; the open document answers through
// CDocReportSource, and a plain CMemoryReportSource answers from memory.
#pragma once
#include <string>
#include <vector>

#include "database/Records.h"
#include "database/WholeTest.h"

class IReportSource {
public:
    virtual ~IReportSource() = default;

    // The current job's key; false when there is none.
    virtual bool JobKey(std::string& key) const = 0;
    // The name of the job of `jobKey` and its customer's name, each empty when it cannot be
    // read; true when the customer's row was found.
    virtual bool JobAndCustomer(const std::string& jobKey, std::string& job, std::string& customer) const = 0;

    // The grid's rows in the grid's order: how many, and the KeyNo of one ("" for a row that
    // is not there). A key may name a test gone since. Reports ask row by row: a job's keys
    // are never copied whole per row or per page.
    virtual int GridRowCount() const = 0;
    virtual std::string GridKey(int row) const = 0;
    // Whether the test of `key` is in the print scope, and how many tests the scope holds.
    virtual bool InScope(const std::string& key) const = 0;
    virtual int ScopeCount() const = 0;
    // The keys of the current job's tests, in KeyNo order.
    virtual std::vector<std::string> JobTestKeys() const = 0;

    // The Tests row of `key`, of whichever job; false when there is none.
    virtual bool ReadTestRow(const std::string& key, CTestRecord& test) const = 0;
    // The test of `key` with all its rows.
    virtual TestRead ReadTest(const std::string& key, WholeTest& test) const = 0;
    // The Cable row of `key`; false when there is none (an empty key names none).
    virtual bool ReadCable(const std::string& key, CCableRecord& cable) const = 0;
    // The test's length in metres: the smallest of its length results; negative without one.
    virtual double TestLength(const std::string& key) const = 0;
};

// The length rule over a whole test, for sources that hold tests in memory: the smallest
// ColData1 of the Results rows of its sub-tests named `lengthName`; negative without one.
double WholeTestLength(const WholeTest& test, const std::string& lengthName);
