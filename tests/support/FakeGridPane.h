// A test grid in memory: its rows are the KeyNos it was given; it records what the document
// asked of it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "seams/IGridPane.h"

class FakeGridPane : public IGridPane {
public:
    std::vector<std::string> rows;  // KeyNo per row
    std::vector<int> selected;      // selected row numbers
    int current = -1;               // current row, -1 none
    int refreshResult = 0;          // what Refresh answers
    int refreshCalls = 0;
    int fontCalls = 0;
    std::vector<std::pair<std::string, std::string>> rowLabels;  // SetCurrentRowLabels calls
    std::vector<std::string> movedToJobs;                        // MoveSelectedTestsToJob calls

    int Refresh() override { ++refreshCalls; return refreshResult; }
    int GetRowCount() const override { return static_cast<int>(rows.size()); }
    void SetColumnHeaders() override {}
    bool GetCurrentTestKey(std::string& key) const override;
    std::vector<std::string> GetSelectedTestKeys() const override;
    std::string GetRowKey(int row) const override;
    void SetCurrentRowLabels(const std::string& from, const std::string& to) override { rowLabels.emplace_back(from, to); }
    int MoveSelectedTestsToJob(const std::string& jobKey) override
    {
        movedToJobs.push_back(jobKey);
        return 0;
    }
    void MoveTestToJob(int, const std::string& jobKey) override { movedToJobs.push_back(jobKey); }
    void RemoveRowByKey(const std::string& key, int hint) override;
    void ApplyFonts() override { ++fontCalls; }
};
