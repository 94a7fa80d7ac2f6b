// Doubles for the tester drivers: a document that keeps its rows in memory, a QUORVEX tester
// that answers the text protocol and a TORVIK PRO that answers its line protocol, both from
// scenario data with faults on demand, a progress window and a pick list.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "seams/IProgress.h"
#include "tester/ITesterLink.h"
#include "tester/IUploadDocument.h"
#include "tester/ITesterWindows.h"
#include "tester/IUploadPicker.h"

class FakeUploadDocument : public IUploadDocument, public IUploadJobs {
public:
    struct Job {
        std::string key, parent, name, type;
    };

    FakeUploadDocument();

    CodePage GetCodePage() override { return codePage; }

    std::string SaveTest(CTestRecord& rec, const std::string& key) override;
    std::string SaveSubTest(CSubTestRecord& rec, const std::string& key) override;
    bool AddWiremap(CWiremapRecord& rec) override;
    bool AddResults(CResultRecord& rec) override;
    std::string SaveCable(CCableRecord& rec, const std::string& key) override;
    bool FlushTables() override
    {
        writes.push_back("flush");
        ++flushes;
        return flushSucceeds;
    }
    // At once: the fake has no disk to wait for.
    void FinishTestWhenDurable(const CTestRecord& rec, const std::string& key) override
    {
        CTestRecord row = rec;
        SaveTest(row, key);
    }
    bool KeysLeftFor(const KeysNeeded&) override { return true; }
    bool KeysUsedUp() const override { return false; }
    void BeginStoring() override {}
    int CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo, const std::string& testDate,
                           const std::string& testTime) override;
    void WalkCablesNamed(const std::string& name, const std::function<bool(const CCableRecord&)>& visit) override;
    // "<code>": the name of a test type, as a fake string table spells it.
    std::string GetSubTestName(const std::string& code) override { return "<" + code + ">"; }
    IUploadJobs& UploadJobs() override { return *this; }
    std::string SaveJob(CMasterRecord& rec, const std::string& key) override;
    void SetUploadJob(const std::string& key, const std::string& name) override;
    std::string GetUploadJobKey() override { return uploadKey; }
    bool JobExists(const std::string& key) override;
    std::string FindChildJob(const std::string& parentKey, const std::string& name) override;
    void InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key) override;
    void SelectJobNode(const std::string& key, bool refresh) override;
    void SelectJobNodeByName(const std::string&) override {}
    std::string GetCurrentJobKey() override { return current; }
    void MarkUploadNodeHasTests() override { ++hasTestsMarks; }

    // Adds a job row directly; returns its key.
    std::string AddJob(const std::string& parent, const std::string& name, const std::string& type = "C");
    std::vector<const CTestRecord*> TestsOf(const std::string& jobKey) const;

    CodePage codePage = CodePage::Cp1252;  // the tables' code page the drivers read text in
    std::vector<Job> jobs;
    std::vector<CTestRecord> tests;
    std::vector<CSubTestRecord> subTests;
    std::vector<CWiremapRecord> wiremaps;
    std::vector<CResultRecord> results;
    std::vector<CCableRecord> cables;
    std::string current;
    std::string uploadKey, uploadName;
    int hasTestsMarks = 0;
    bool failTests = false;     // the test writer refuses every row
    bool failSubTests = false;  // the sub-test writer refuses every row
    bool failJobs = false;      // the job writer refuses every row
    // Each row written, in order: "Tests <Status>", "Wiremap", "SubTests", "Results"; and
    // "flush" for each flush.
    std::vector<std::string> writes;
    int flushes = 0;
    bool flushSucceeds = true;

private:
    std::map<std::string, int> m_nextKey;
    std::size_t m_unfinished = 0;  // the row the last check answered -1 for
    std::string NextKey(const std::string& table);
};

// A QUORVEX tester on the text protocol. Every send replaces the pending answer (the real
// driver's send empties the receive queue); reads take it.
class FakeQuorvexTester : public ITesterLink {
public:
    struct Test {
        std::string name, cable, date, time, letter, state;  // date as month/day/year
        std::string reply;                                   // the transfer reply, lines ended by "\r"
    };
    struct Job {
        std::string name;
        std::vector<Test> tests;
    };
    // Cut: the reply stops halfway through; DropLastLine: it stops after a complete line;
    // HangUp: the send finds the line hung up; Endless: the block read finds a reply that
    // never ends; Stopped: the block read is stopped by the user.
    enum class Fault { Silence, ErrorReply, Cut, DropLastLine, SendFails, HangUp, Endless, Stopped };

    int SendCommand(std::string& command, int& lineStatus) override;
    int ReadReply(std::string& text, int& lineStatus) override;
    int ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs, std::size_t maxBytes) override;
    int IdentifiedModel() const override { return model; }
    void Pause(int ms) override { pauses.push_back(ms); }

    // Faults for commands that begin with `prefix`, used one per matching send, in order.
    void AddFault(const std::string& prefix, Fault fault, int count = 1);

    std::vector<Job> jobs;
    int model = 3;
    std::string mavAnswer;              // overrides the computed "N,0,0 MAV"
    std::map<std::string, std::string> fixedAnswers;  // by command as sent: overrides the computed answer
    std::deque<std::string> memoryAnswers = {"Done\r"};
    std::vector<std::string> sent;      // commands as sent, without the line end
    std::vector<int> pauses;

private:
    std::string Answer(const std::string& command);
    std::deque<std::pair<std::string, Fault>> m_faults;
    std::string m_pending;
    int m_readFailure = 0;  // the next block read's result, when not 0
};

// A TORVIK PRO on its line protocol. Every send replaces the pending answer; reads take it.
class FakeTorVikProTester : public ITesterLink {
public:
    struct Test {
        std::string name, type, date, time, status;  // as the catalogue lists them; date YY/MM/DD
        std::string reply;                           // the transfer reply, lines ended by "\r\n"
    };
    // EmptyReply: a line end and nothing else; LineThirteen: the reply with a line at index 13
    // (the line after an autotest's cable line), which the driver refuses.
    enum class Fault { Silence, EmptyReply, SendFails, LineThirteen };

    int SendCommand(std::string& command, int& lineStatus) override;
    int ReadReply(std::string& text, int& lineStatus) override;
    // At most `maxBytes` of the pending answer, as the serial driver bounds a reply.
    int ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs, std::size_t maxBytes) override;
    int IdentifiedModel() const override { return 5; }
    void Pause(int ms) override { pauses.push_back(ms); }

    // Faults for commands that begin with `prefix`, used one per matching send, in order.
    void AddFault(const std::string& prefix, Fault fault, int count = 1);
    int CountSent(const std::string& prefix) const;

    std::vector<Test> tests;
    std::string testerId = "TP-0042";
    std::string memoryAnswer;  // overrides the computed "1024,512,N,id"
    std::vector<std::string> sent;  // commands as sent, without the line end
    std::vector<int> pauses;

private:
    std::string Answer(const std::string& command) const;
    std::deque<std::pair<std::string, Fault>> m_faults;
    std::string m_pending;
};

class FakeProgress : public CNoProgress {
public:
    void SetRange(long long lower, long long upper) override { range = {lower, upper}; }
    void SetStep(long long by) override { step = by; }
    void StepIt() override { ++steps; }
    void SetMessage(const std::string& text) override { messages.push_back(text); }
    void LoadMessage(std::uint32_t id) override { loaded.push_back(id); }
    bool CheckCancel() override { return ++checks > cancelAfter || steps >= cancelAtStep; }
    std::string GetCaption() const override { return caption; }
    void SetCaption(const std::string& text) override { caption = text; }

    std::string caption = "Upload";
    std::vector<std::string> messages;
    std::vector<std::uint32_t> loaded;
    std::pair<long long, long long> range{0, 0};
    long long step = 0;
    int steps = 0;
    int checks = 0;
    int cancelAfter = 1 << 30;  // the check that answers "cancel" first
    int cancelAtStep = 1 << 30; // from this many steps on, every check answers "cancel"
};

class FakePicker : public IUploadPicker {
public:
    void Reset() override
    {
        rows.clear();
        second = PickSecondColumn::Cable;
    }
    void SetSecondColumn(PickSecondColumn what) override { second = what; }
    void AddRow(const std::string& row) override { rows.push_back(row); }
    std::optional<std::vector<int>> Show() override { return answer; }
    std::vector<std::string> rows;
    PickSecondColumn second = PickSecondColumn::Cable;
    std::optional<std::vector<int>> answer;
};

// The tester commands' windows: records what was shown and answers the port dialog as told.
// Progress windows are FakeProgress objects that outlive the command, so a test reads them after.
class FakeTesterWindows : public ITesterWindows {
public:
    std::optional<PortChoice> RunSerialPortDialog(const PortDialogRequest& request) override;
    void ShowTesterId(const TesterIdTexts& texts) override;
    void BeginWaitCursor() override { ++waitDepth, ++waitCursors; }
    void EndWaitCursor() override { --waitDepth; }
    IProgress* CreateProgressDialog(StringId captionId) override;
    void DestroyProgressDialog() override { sharedUp = false; }
    std::unique_ptr<IProgress> MakeProgressDialog(StringId captionId) override;
    bool PumpWhileWaiting() override { return ++idlePumps, false; }

    // The port dialog: records the request, lets the script press its buttons, then answers.
    std::function<void(const PortDialogRequest&)> onPortDialog;
    std::optional<PortChoice> portAnswer;
    std::vector<PortDialogRequest> portDialogs;
    std::vector<TesterIdTexts> testerIds;
    // The wait cursor's depth whenever a dialog or progress window was shown.
    std::vector<int> waitWhenShown;

    FakeProgress shared;  // the application's shared progress window
    std::vector<StringId> sharedCaptions;
    bool sharedUp = false;
    FakeProgress own;     // a command's own progress window
    std::vector<StringId> ownCaptions;
    bool failOwnProgress = false;
    int waitDepth = 0;
    int waitCursors = 0;
    int idlePumps = 0;
};
