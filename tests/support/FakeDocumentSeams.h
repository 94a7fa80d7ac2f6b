// Scripted doubles of the document's dialogs, of its host and of the settings profile.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "seams/IDocumentDialogs.h"
#include "seams/IDocumentHost.h"
#include "seams/IProfileWriter.h"

class FakeDocumentDialogs : public IDocumentDialogs {
public:
    // Each dialog records what it was shown, then lets the script edit the data and answer.
    std::vector<JobDialogData> jobShown;
    std::vector<TestDialogData> testShown;
    std::vector<CustomerDialogData> customerShown;
    std::vector<OperatorDialogData> operatorShown;
    std::function<bool(OperatorDialogData&)> onOperator = [](OperatorDialogData&) { return false; };
    std::function<bool(JobDialogData&, CTessaraDoc&)> onJob = [](JobDialogData&, CTessaraDoc&) { return false; };
    std::function<bool(TestDialogData&)> onTest = [](TestDialogData&) { return false; };
    std::function<bool(CustomerDialogData&, CTessaraDoc&)> onCustomer = [](CustomerDialogData&, CTessaraDoc&) {
        return false;
    };
    // Called as a dialog closes after OK, once OK's write has run.
    std::function<void()> onClosing = [] {};

    bool RunJobDialog(JobDialogData& data, CTessaraDoc& doc, const CommitOnOk<JobDialogData>& commit) override
    {
        jobShown.push_back(data);
        return Ok(onJob(data, doc), data, commit);
    }
    bool RunTestDialog(TestDialogData& data, const CommitOnOk<TestDialogData>& commit) override
    {
        testShown.push_back(data);
        return Ok(onTest(data), data, commit);
    }
    bool RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc) override
    {
        customerShown.push_back(data);
        return onCustomer(data, doc);
    }
    bool RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit) override
    {
        operatorShown.push_back(data);
        return Ok(onOperator(data), data, commit);
    }

private:
    // As the dialogs do: OK's write runs before the dialog closes.
    template <typename Data>
    bool Ok(bool ok, const Data& data, const CommitOnOk<Data>& commit)
    {
        if (!ok) return false;
        if (commit) commit(data);
        onClosing();
        return true;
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

// The document's host: records each progress window it made and what it showed, the wait
// cursor, and the closes asked for; told to, it makes no progress window, as when memory runs out.
class FakeDocumentHost : public IDocumentHost {
public:
    struct Shown {
        StringId caption = 0;
        long long lower = 0, upper = 0;
        std::vector<std::string> messages;
        int steps = 0;
        bool alive = true;
    };
    std::deque<Shown> progress;  // one per window made, oldest first
    bool failProgress = false;
    // Asked at each CheckCancel of any window; true presses Cancel. Unset: never cancelled.
    std::function<bool()> onCheckCancel;
    int waitDepth = 0;
    int waitBegins = 0;
    int closes = 0;
    std::function<void()> onClose;

    std::unique_ptr<IProgress> MakeProgress(StringId captionId) override
    {
        if (failProgress) return nullptr;
        progress.emplace_back().caption = captionId;
        return std::make_unique<Window>(progress.back(), onCheckCancel);
    }
    void BeginWaitCursor() override
    {
        ++waitDepth;
        ++waitBegins;
    }
    void EndWaitCursor() override { --waitDepth; }
    void CloseDocument() override
    {
        ++closes;
        if (onClose) onClose();
    }

private:
    class Window : public CNoProgress {
    public:
        Window(Shown& shown, const std::function<bool()>& cancel) : m_shown(shown), m_cancel(cancel) {}
        ~Window() override { m_shown.alive = false; }
        void SetRange(long long lower, long long upper) override
        {
            m_shown.lower = lower;
            m_shown.upper = upper;
        }
        void StepIt() override { ++m_shown.steps; }
        void SetMessage(const std::string& text) override { m_shown.messages.push_back(text); }
        bool CheckCancel() override { return m_cancel && m_cancel(); }

    private:
        Shown& m_shown;
        const std::function<bool()>& m_cancel;
    };
};
