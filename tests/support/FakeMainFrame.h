// A main frame that keeps its first status pane as a string and records every text shown.
#pragma once
#include <string>
#include <vector>

#include "seams/IMainFrame.h"

class FakeMainFrame : public IMainFrame {
public:
    std::string GetStatusText() const override { return status; }
    void SetStatusText(const std::string& text) override
    {
        status = text;
        shown.push_back(text);
    }
    void SetStatusTextId(std::uint32_t stringId) override { SetStatusText("<" + std::to_string(stringId) + ">"); }
    void ResetMenus() override { ++menuResets; }

    std::string status;
    std::vector<std::string> shown;
    int menuResets = 0;
};
