// The jobs that receive uploaded or imported tests, as the tester drivers see them in the open
// database: the receiving job, its child jobs written and found by name, and the tree nodes
// that show them. Jobs are named by their KeyNo here, never found again by a name prefix.
#pragma once
#include <string>

#include "tester/TesterRecords.h"

class IUploadJobs {
public:
    virtual ~IUploadJobs() = default;

    // Writes a job row: the KeyNo written, or "" when nothing was written (the writer has
    // reported the failure to the user).
    virtual std::string SaveJob(CMasterRecord& rec, const std::string& key) = 0;
    // The job that receives the tests (the duplicate check examines it).
    virtual void SetUploadJob(const std::string& key, const std::string& name) = 0;
    // KeyNo of the job the running upload stores into, as the upload command set it; "" before.
    virtual std::string GetUploadJobKey() = 0;
    virtual bool JobExists(const std::string& key) = 0;
    // KeyNo of the job named exactly `name` directly under `parentKey`, or "".
    virtual std::string FindChildJob(const std::string& parentKey, const std::string& name) = 0;
    // Inserts the new job's node under its parent's node and makes it current.
    virtual void InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key) = 0;
    // Makes the job's node current (and remembers it as the upload node); refreshes the grid
    // when asked.
    virtual void SelectJobNode(const std::string& key, bool refresh) = 0;
    // Makes current the node of the job named exactly `name` directly under the upload job,
    // when there is one (cosmetic, while listing); the upload node stays as it was.
    virtual void SelectJobNodeByName(const std::string& name) = 0;
    // KeyNo of the tree's current job, "" when none.
    virtual std::string GetCurrentJobKey() = 0;
    // The upload node current again, with the has-tests picture.
    virtual void MarkUploadNodeHasTests() = 0;
};
