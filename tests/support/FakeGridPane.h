// The test grid's view in memory: records what the document asked of it. The rows and the
// selection are the real state object's (CTestGridState).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "seams/IGridPane.h"

class FakeGridPane : public IGridPane {
public:
    int refreshResult = 0;  // what Refresh answers
    int refreshCalls = 0;
    int fontCalls = 0;
    std::vector<std::pair<std::string, std::string>> rowLabels;  // SetCurrentRowLabels calls
    std::vector<std::string> movedToJobs;                        // MoveSelectedTestsToJob calls
    std::vector<std::string> removedKeys;                        // RemoveRowByKey calls

    int Refresh() override { ++refreshCalls; return refreshResult; }
    void SetColumnHeaders() override {}
    void SetCurrentRowLabels(const std::string& from, const std::string& to) override { rowLabels.emplace_back(from, to); }
    int MoveSelectedTestsToJob(const std::string& jobKey) override
    {
        movedToJobs.push_back(jobKey);
        return 0;
    }
    void MoveTestToJob(int, const std::string& jobKey) override { movedToJobs.push_back(jobKey); }
    void RemoveRowByKey(const std::string& key, int) override { removedKeys.push_back(key); }
    void ApplyFonts() override { ++fontCalls; }
    void DeleteSelectedTests(bool) override {}
    void DeleteTestRow(int, bool) override {}
};
