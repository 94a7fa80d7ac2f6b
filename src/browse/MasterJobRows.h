// The rows the job tree is built from, read from the open Master and Tests tables through
// their tags: the root by KeyNo, the child jobs of a job in PARENT order, and whether a job
// has tests by the Tests PARENT tag. Each table keeps the tag it had.
#pragma once
#include "core/JobRowSource.h"

class UMaster;
class UTests;

class CMasterJobRows : public IJobRowSource {
public:
    CMasterJobRows(UMaster& master, UTests& tests) : m_master(master), m_tests(tests) {}

    long MasterRowCount() override;
    bool ReadRootJob(MasterRow& row) override;
    std::vector<MasterRow> ReadChildJobs(const std::string& parentKey) override;
    std::vector<MasterRow> ReadAllJobs() override;
    std::vector<MasterRow> ReadDeletedJobs() override;
    bool JobHasTests(const std::string& jobKey) override;

private:
    MasterRow ReadCurrent() const;

    UMaster& m_master;
    UTests& m_tests;
};
