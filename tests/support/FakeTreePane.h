// The job tree's view in memory: records what the document asked of it. The tree itself is
// the real state object (CJobTreeState).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "seams/ITreePane.h"

class FakeTreePane : public ITreePane {
public:
    std::vector<std::pair<std::string, bool>> expansions;  // ExpandJob calls: key, expand
    int rootExpansions = 0;
    int fontCalls = 0;
    int currentNotices = 0;  // OnCurrentNodeChanged calls

    void ExpandJob(const std::string& key, bool expand) override { expansions.emplace_back(key, expand); }
    void ExpandRoot() override { ++rootExpansions; }
    void RefreshFonts() override { ++fontCalls; }
    void OnCurrentNodeChanged() override { ++currentNotices; }
    void OnLanguageChanged() override {}
};
