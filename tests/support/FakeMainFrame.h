// A main frame that keeps its first status pane as a string and records every text shown and
// every notice posted to it (for the test to deliver, as the event loop would).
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
    void PostBackupDone(bool succeeded) override { backupNotices.push_back(succeeded); }
    void PostRestoreDone(bool succeeded, bool reopen, const std::string& folder) override
    {
        restoreNotices.push_back({succeeded, reopen, folder});
    }

    struct RestoreNotice {
        bool succeeded;
        bool reopen;
        std::string folder;
    };

    std::string status;
    std::vector<std::string> shown;
    int menuResets = 0;
    std::vector<bool> backupNotices;
    std::vector<RestoreNotice> restoreNotices;
};
