// The jobs: the tree of jobs with their customers, a job added, edited, moved or deleted with
// its child jobs and their tests, and what the tree asks of a job.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "database/Records.h"

class CDocRowWriter;
class CDocTables;
class CTessaraDoc;
class UCustomer;
class UMaster;
class UTests;

class CDocJobs {
public:
    CDocJobs(CTessaraDoc& doc, CDocTables& tables, CDocRowWriter& writer);
    CDocJobs(const CDocJobs&) = delete;
    CDocJobs& operator=(const CDocJobs&) = delete;

    // Row writers (see CDocTests): the row's KeyNo, "" after a failure reported at once. Each
    // is an operation of its own for the keys' limit.
    std::string SaveJob(CMasterRecord& rec, const std::string& key);
    std::string SaveCustomer(CCustomerRecord& rec, const std::string& key);

    void OnAddJob();
    void OnEditJob();
    // Writes a new job and shows it under the tree's current node; its KeyNo, "" when not written.
    std::string AddJob(const std::string& name, const std::string& notes, const std::string& type,
                       const std::string& parentKey, const std::string& customerKey, int pictureFlags);
    void AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags);
    // The customer dialog preset with that customer: the chosen or stored customer's KeyNo, ""
    // for none (OK with an empty name), nullopt when it was cancelled.
    std::optional<std::string> ChooseCustomer(const std::string& customerKey);
    // 0 moved, 1 not: a missing job, a failed write, or a new parent inside the job's own
    // subtree (the job itself included) leave everything unchanged.
    int MoveJob(const std::string& key, const std::string& newParentKey);
    // Deletes the job with its child jobs and all their tests for good. True also for a key
    // that does not exist. Refusals and failures are shown to the user.
    bool DeleteJob(const std::string& key);
    int CountJobTests(const std::string& jobKey);
    // True when a test has that job as Parent.
    bool JobHasTests(const std::string& jobKey);
    // The Type letter of the job with that key; " " when it is blank or there is no such job.
    std::string GetJobType(const std::string& key);

private:
    bool DeleteJobGuarded(const std::string& key, std::vector<std::string>& path);
    // True when `key` is `ancestorKey` or lies below it by Parent links (a cycle ends the walk).
    bool IsInSubtree(const std::string& key, const std::string& ancestorKey);

    CTessaraDoc& m_doc;
    CDocRowWriter& m_writer;
    UMaster& m_Master;
    UTests& m_Tests;
    UCustomer& m_Customer;
};
