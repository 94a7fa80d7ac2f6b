/*
 * Holds the jobs and the tests as vectors and keeps the link from each test to its job separately
 * in `parents`, so reads and writes filter these containers. Calls that reach the panes go through
 * the tree, grid and job-tree pointers given by the Set members, any of which may be null. New job
 * keys are seven digits made from the job count plus 100.
 */
#include "support/FakeJobWindowDocument.h"

#include <algorithm>
#include <cstdio>

#include "seams/IGridPane.h"
#include "seams/IJobTreeState.h"
#include "seams/ITreePane.h"

void FakeJobWindowDocument::AddJob(const std::string& key, const std::string& parent, const std::string& name,
                                   const std::string& type)
{
    jobs.push_back({key, parent, name, type});
}

TestRow& FakeJobWindowDocument::AddTest(const std::string& key, const std::string& job, const std::string& from,
                                        const std::string& to, double metres)
{
    // The fixed fields give every added test the same type, status, result, date, time, operator
    // and cable; a negative `metres` stores no length, so GetTestLength answers -1.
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
    // The root is found by the KeyNo "0000001", not by its place in the vector.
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
    // Only `parents` is consulted, so a test counts here even if it is missing from `tests`.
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
    return jobTree && jobTree->GetCurrentJobKey(key);
}

std::string FakeJobWindowDocument::GetJobType(const std::string& key)
{
    // A blank Type and an unknown key both read as " ".
    for (const MasterRow& job : jobs)
        if (job.key == key) return job.type.empty() ? " " : job.type;
    return " ";
}

int FakeJobWindowDocument::RefreshGrid()
{
    ++refreshCalls;
    // Without a grid pane, the count is taken as one test.
    testCount = grid ? grid->Refresh() : 1;
    return testCount;
}

int FakeJobWindowDocument::MoveJob(const std::string& key, const std::string& newParentKey)
{
    // Returns 0 when the job was moved and 1 when no job has `key`.
    for (MasterRow& job : jobs)
        if (job.key == key) {
            job.parent = newParentKey;
            return 0;
        }
    return 1;
}

const Menu* FakeJobWindowDocument::GetMenu(ResourceId id) const
{
    auto it = menus.find(id);
    return it == menus.end() ? nullptr : &it->second;
}

bool FakeJobWindowDocument::DeleteJob(const std::string& key)
{
    deleteCalls.push_back(key);
    const std::string type = GetJobType(key);
    // An unknown key also reads as " ", so this branch returns true for it and false for a kept
    // job that exists.
    if (type == " " || type == "R" || type == "T" || type == "U") {
        for (const MasterRow& job : jobs)
            if (job.key == key) return false;
        return true;  // no such job
    }
    // `doomed` grows while it is walked, and the index loop picks up each added job in turn:
    // deleting 0000100 whose child 0000101 has the child 0000102 gives {0000100, 0000101,
    // 0000102}.
    std::vector<std::string> doomed{key};
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (const MasterRow& job : jobs)
            if (job.parent == doomed[i]) doomed.push_back(job.key);
    auto gone = [&](const std::string& k) { return std::find(doomed.begin(), doomed.end(), k) != doomed.end(); };
    std::erase_if(jobs, [&](const MasterRow& job) { return gone(job.key); });
    // Tests are erased before `parents`, because the test filter looks up each test's job there.
    std::erase_if(tests, [&](const TestRow& t) { return gone(parents[t.key]); });
    std::erase_if(parents, [&](const auto& entry) { return gone(entry.second); });
    return true;
}

void FakeJobWindowDocument::AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags)
{
    std::string parent;
    // Without a current job, nothing is written.
    if (!GetCurrentJobKey(parent)) return;
    char key[8];
    // With three jobs the key is "0000103"; the eight-byte buffer holds the seven digits and the
    // terminator.
    std::snprintf(key, sizeof key, "%07zu", jobs.size() + 100);
    jobs.push_back({key, parent, name, type});
    // `jobTree` is non-null here, because GetCurrentJobKey succeeded, and it succeeds only when a
    // job tree is set.
    jobTree->InsertJob(parent, key, name, pictureFlags);
    if (tree) tree->ExpandRoot();
    RefreshGrid();
}

bool FakeJobWindowDocument::MoveTest(const std::string& testKey, const std::string& jobKey)
{
    if (moveWriteFails) return false;
    // A test key missing from `parents` is ignored but still reports success.
    if (parents.count(testKey)) parents[testKey] = jobKey;
    return true;
}

void FakeJobWindowDocument::UpdateCurrentNodePicture(bool hasTests)
{
    if (jobTree) jobTree->UpdateCurrentJobPicture(hasTests);
}

std::string FakeJobWindowDocument::WriteJob(const std::string& name, const std::string& type, const std::string& parentKey)
{
    // An empty key tells the caller the write failed.
    if (writeJobFails) return {};
    char key[8];
    std::snprintf(key, sizeof key, "%07zu", jobs.size() + 100);
    jobs.push_back({key, parentKey, name, type});
    return key;
}

bool FakeJobWindowDocument::DeleteTest(const std::string& testKey)
{
    // The key is recorded even when the delete is refused.
    deletedTests.push_back(testKey);
    if (undeletable.count(testKey)) return false;
    std::erase_if(tests, [&](const TestRow& t) { return t.key == testKey; });
    parents.erase(testKey);
    return true;
}

bool FakeJobWindowDocument::WriteTestOperator(const std::string& testKey, const std::string& name)
{
    // As with MoveTest, an unknown test key stores nothing but still answers true.
    if (parents.count(testKey)) testOperators[testKey] = name;
    return true;
}
