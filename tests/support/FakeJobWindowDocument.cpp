#include "support/FakeJobWindowDocument.h"

#include "seams/IGridPane.h"
#include "seams/ITreePane.h"

void FakeJobWindowDocument::AddJob(const std::string& key, const std::string& parent, const std::string& name,
                                   const std::string& type)
{
    jobs.push_back({key, parent, name, type});
}

TestRow& FakeJobWindowDocument::AddTest(const std::string& key, const std::string& job, const std::string& from,
                                        const std::string& to, double metres)
{
    TestRow t;
    t.key = key;
    t.from = from;
    t.to = to;
    t.type = "AU";
    t.status = "C";
    t.result = "P";
    t.testDate = "20240315";
    t.testTime = "10:15:00";
    t.operatorName = "Ann";
    t.cableKey = "0000001";
    tests.push_back(t);
    parents[key] = job;
    if (metres >= 0) lengths[key] = metres;
    return tests.back();
}

bool FakeJobWindowDocument::ReadRootJob(MasterRow& row)
{
    for (const MasterRow& job : jobs)
        if (job.key == "0000001") {
            row = job;
            return true;
        }
    return false;
}

std::vector<MasterRow> FakeJobWindowDocument::ReadChildJobs(const std::string& parentKey)
{
    std::vector<MasterRow> out;
    for (const MasterRow& job : jobs)
        if (job.parent == parentKey) out.push_back(job);
    return out;
}

bool FakeJobWindowDocument::JobHasTests(const std::string& jobKey)
{
    for (const auto& [test, job] : parents)
        if (job == jobKey) return true;
    return false;
}

std::vector<TestRow> FakeJobWindowDocument::ReadJobTests(const std::string& jobKey)
{
    std::vector<TestRow> out;
    for (const TestRow& t : tests)
        if (parents[t.key] == jobKey) out.push_back(t);
    return out;
}

double FakeJobWindowDocument::GetTestLength(const std::string& testKey)
{
    auto it = lengths.find(testKey);
    return it == lengths.end() ? -1.0 : it->second;
}

bool FakeJobWindowDocument::ReadCableName(const std::string& cableKey, std::string& name)
{
    auto it = cables.find(cableKey);
    if (it == cables.end()) return false;
    name = it->second;
    return true;
}

void FakeJobWindowDocument::AddOperator(const std::string& name)
{
    if (!name.empty()) operators.insert(name);
}

bool FakeJobWindowDocument::GetCurrentJobKey(std::string& key)
{
    key.clear();
    return tree && tree->GetCurrentJobKey(key);
}

std::string FakeJobWindowDocument::GetJobType(const std::string& key)
{
    for (const MasterRow& job : jobs)
        if (job.key == key) return job.type.empty() ? " " : job.type;
    return " ";
}

int FakeJobWindowDocument::RefreshGrid()
{
    ++refreshCalls;
    testCount = grid ? grid->Refresh() : 1;
    return testCount;
}

int FakeJobWindowDocument::MoveJob(const std::string& key, const std::string& newParentKey)
{
    for (MasterRow& job : jobs)
        if (job.key == key) {
            job.parent = newParentKey;
            return 0;
        }
    return 1;
}
