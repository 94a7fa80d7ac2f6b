// The reports' port answered from memory: whole tests, a job and a scope set by hand. A
// report made over it reads exactly what it was given, with no folder behind it.
#pragma once
#include <map>
#include <optional>
#include <set>

#include "core/ReportSource.h"

class CMemoryReportSource : public IReportSource {
public:
    std::string jobKey;  // the current job; empty: none
    std::string jobName;
    std::string customerName;  // empty: the job has no customer
    std::vector<WholeTest> tests;  // every job's; those whose Parent is jobKey are the job's
    std::vector<std::string> gridKeys;
    // The keys of the selected tests; nullopt: every test of the job is in the scope, and
    // the scope counts the grid's rows.
    std::optional<std::set<std::string>> selection;
    std::string lengthName;  // the name of the length sub-tests

    bool JobKey(std::string& key) const override;
    bool JobAndCustomer(const std::string& key, std::string& job, std::string& customer) const override;
    int GridRowCount() const override { return static_cast<int>(gridKeys.size()); }
    std::string GridKey(int row) const override;
    bool InScope(const std::string& key) const override;
    int ScopeCount() const override;
    std::vector<std::string> JobTestKeys() const override;
    bool ReadTestRow(const std::string& key, CTestRecord& test) const override;
    TestRead ReadTest(const std::string& key, WholeTest& test) const override;
    bool ReadCable(const std::string& key, CCableRecord& cable) const override;
    double TestLength(const std::string& key) const override;

private:
    const WholeTest* Find(const std::string& key) const;
};
