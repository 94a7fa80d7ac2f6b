// The report windows as a script: the save-file dialog answers what it is told and keeps what
// it was shown, the text report dialog answers what it is told and counts its showings; progress
// windows record their messages and cancel after a given number of cancel checks.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "seams/IReportWindows.h"

class FakeReportWindows : public IReportWindows {
public:
    struct Shown {
        StringId caption = 0;
        long long upper = 0;
        std::vector<std::string> messages;
    };
    std::vector<ExportDialogRequest> dialogs;  // every dialog shown, oldest first
    std::optional<ExportDialogChoice> answer;  // nullopt: Cancel
    std::optional<TextReportChoice> textAnswer = TextReportChoice{};  // nullopt: Cancel
    int textDialogs = 0;
    std::deque<Shown> progress;
    int cancelAfterChecks = -1;  // the check that answers cancel, counted from 1; -1 never

    std::optional<ExportDialogChoice> RunExportDialog(const ExportDialogRequest& request) override
    {
        dialogs.push_back(request);
        return answer;
    }
    std::optional<TextReportChoice> RunTextReportDialog() override
    {
        ++textDialogs;
        return textAnswer;
    }
    std::unique_ptr<IProgress> MakeProgress(StringId captionId) override
    {
        progress.emplace_back().caption = captionId;
        return std::make_unique<Window>(*this, progress.back());
    }

private:
    class Window : public CNoProgress {
    public:
        Window(FakeReportWindows& owner, Shown& shown) : m_owner(owner), m_shown(shown) {}
        void SetRange(long long, long long upper) override { m_shown.upper = upper; }
        void SetMessage(const std::string& text) override { m_shown.messages.push_back(text); }
        bool CheckCancel() override { return ++m_checks == m_owner.cancelAfterChecks; }

    private:
        FakeReportWindows& m_owner;
        Shown& m_shown;
        int m_checks = 0;
    };
};
