// Scripted doubles of the document's dialogs and of the settings profile.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "seams/IDocumentDialogs.h"
#include "seams/IProfileWriter.h"

class FakeDocumentDialogs : public IDocumentDialogs {
public:
    // Each dialog records what it was shown, then lets the script edit the data and answer.
    std::vector<JobDialogData> jobShown;
    std::vector<TestDialogData> testShown;
    std::vector<CustomerDialogData> customerShown;
    std::function<bool(JobDialogData&, CTessaraDoc&)> onJob = [](JobDialogData&, CTessaraDoc&) { return false; };
    std::function<bool(TestDialogData&)> onTest = [](TestDialogData&) { return false; };
    std::function<bool(CustomerDialogData&, CTessaraDoc&)> onCustomer = [](CustomerDialogData&, CTessaraDoc&) {
        return false;
    };

    bool RunJobDialog(JobDialogData& data, CTessaraDoc& doc) override
    {
        jobShown.push_back(data);
        return onJob(data, doc);
    }
    bool RunTestDialog(TestDialogData& data) override
    {
        testShown.push_back(data);
        return onTest(data);
    }
    bool RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc) override
    {
        customerShown.push_back(data);
        return onCustomer(data, doc);
    }
};

class FakeProfileWriter : public IProfileWriter {
public:
    std::map<std::string, std::map<std::string, std::string>> values;  // section -> entry -> value
    int writes = 0;
    bool fail = false;
    bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) override
    {
        ++writes;
        if (fail) return false;
        values[section][entry] = value;
        return true;
    }
};
