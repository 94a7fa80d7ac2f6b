// What building the job tree reads of the Master and Tests tables.
#pragma once
#include <string>
#include <vector>

// KeyNo of every database's root job.
inline constexpr const char* kRootJobKey = "0000001";

// One Master row, its fields trimmed at the right.
struct MasterRow {
    std::string key;
    std::string parent;
    std::string name;
    std::string type;
};

class IJobRowSource {
public:
    virtual ~IJobRowSource() = default;
    // Rows in the Master table, deleted rows included.
    virtual long MasterRowCount() = 0;
    // The root job, the row with KeyNo "0000001"; false when the table has no such row.
    virtual bool ReadRootJob(MasterRow& row) = 0;
    // The live rows whose Parent is `parentKey`, in the order of the Master PARENT tag.
    virtual std::vector<MasterRow> ReadChildJobs(const std::string& parentKey) = 0;
    // Every live row, in record order.
    virtual std::vector<MasterRow> ReadAllJobs() = 0;
    // Every row marked deleted, in record order.
    virtual std::vector<MasterRow> ReadDeletedJobs() = 0;
    // True when a test has the job as Parent.
    virtual bool JobHasTests(const std::string& jobKey) = 0;
};
