/*
 * Provides test fakes for the upload code: a document that keeps jobs, tests, sub-tests, wiremaps,
 * results and cables in containers, a Quorvex tester, a TorVikPro tester, and a window layer that
 * records each dialog it is asked for. The document numbers rows with a separate counter for each
 * table, and most saves add an entry to `writes` so tests can check their order. Each tester fake
 * expects SendCommand before ReadReply or ReceiveBlock. SendCommand logs the command, takes at
 * most one queued fault whose prefix matches the command, and leaves the reply in `m_pending` for
 * the read calls to drain.
 */
#include "tester/TesterFakes.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "database/FromToKey.h"
#include "database/StringHelpers.h"
#include "tester/CommCodes.h"
#include "tester/UploadTesters.h"

namespace {

// Returns an upper-cased copy; the unsigned char parameter keeps every byte in the range toupper
// accepts.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

FakeUploadDocument::FakeUploadDocument()
{
    // The first Master key goes to a root job with parent "0000000", and that job becomes
    // `current`, so duplicate checks have a parent to match before any job is selected.
    current = AddJob("0000000", "KORV", "R");
}

std::string FakeUploadDocument::NextKey(const std::string& table)
{
    // Each table name counts on its own, so Master and Tests keys advance independently; the
    // number is padded to seven characters with '0'.
    std::string key = std::to_string(++m_nextKey[table]);
    PadLeftWith(key, 7, '0');
    return key;
}

std::string FakeUploadDocument::AddJob(const std::string& parent, const std::string& name, const std::string& type)
{
    jobs.push_back({NextKey("Master"), parent, name, type});
    return jobs.back().key;
}

std::vector<const CTestRecord*> FakeUploadDocument::TestsOf(const std::string& jobKey) const
{
    std::vector<const CTestRecord*> out;
    for (const auto& t : tests)
        if (t[test_el::kParent] == jobKey) out.push_back(&t);
    return out;
}

// Given a key, overwrites the last test with that key, or returns empty if there is none. With no
// key, lets CheckDuplicateTest choose between rejecting, reusing and appending. Empty also means
// `failTests` is set.
std::string FakeUploadDocument::SaveTest(CTestRecord& rec, const std::string& key)
{
    if (failTests) return {};
    CTestRecord* row = nullptr;
    if (!key.empty()) {
        for (CTestRecord& t : tests)
            if (t[test_el::kKeyNo] == key) row = &t;
        if (!row) return {};
    } else {
        // 0 means the same serial, date and time already exist, so nothing is stored; -1 reuses
        // the unfinished row found by the check; anything else appends a row with a new Tests key.
        switch (CheckDuplicateTest(rec[test_el::kNESerialNo], FromToKey(rec[test_el::kFrom], rec[test_el::kTo], codePage), rec[test_el::kTestDate],
                                   rec[test_el::kTestTime])) {
        case 0: return {};
        case -1: row = &tests[m_unfinished]; break;  // overwritten in place, as the document does
        default:
            tests.emplace_back();
            row = &tests.back();
            (*row)[test_el::kKeyNo] = NextKey("Tests");
        }
    }
    // Set on the caller's record before the copy, so both the caller and the stored row carry the
    // date text.
    rec[test_el::kTestDateText] = DateToText(rec[test_el::kTestDate]);
    // The row keeps its own key, because copying the whole record would replace it with whatever
    // key `rec` holds.
    const std::string rowKey = (*row)[test_el::kKeyNo];
    *row = rec;
    (*row)[test_el::kKeyNo] = rowKey;
    // Adds the record's status to the log entry so tests can tell the saves apart.
    writes.push_back("Tests " + rec[test_el::kStatus]);
    return rowKey;
}

// The key argument is ignored: every call appends a new row with a fresh SubTests key.
std::string FakeUploadDocument::SaveSubTest(CSubTestRecord& rec, const std::string&)
{
    if (failSubTests) return {};
    subTests.push_back(rec);
    subTests.back()[subtest_el::kKeyNo] = NextKey("SubTests");
    writes.push_back("SubTests");
    return subTests.back()[subtest_el::kKeyNo];
}

bool FakeUploadDocument::AddWiremap(CWiremapRecord& rec)
{
    wiremaps.push_back(rec);
    writes.push_back("Wiremap");
    return true;
}

bool FakeUploadDocument::AddResults(CResultRecord& rec)
{
    results.push_back(rec);
    writes.push_back("Results");
    return true;
}

// Unlike the other saves, this has no failure flag and adds nothing to `writes`.
std::string FakeUploadDocument::SaveCable(CCableRecord& rec, const std::string&)
{
    cables.push_back(rec);
    cables.back()[cable_el::kKeyNo] = NextKey("Cable");
    return cables.back()[cable_el::kKeyNo];
}

std::string FakeUploadDocument::SaveJob(CMasterRecord& rec, const std::string&)
{
    if (failJobs) return {};
    return AddJob(rec[master_el::kParent], rec[master_el::kName], rec[master_el::kType]);
}

// Looks only at tests under `current` whose from/to key equals `fromTo` upper-cased. The first
// such test with an empty or "E" status wins and gives -1, before dates are compared. A test with
// the same time, date and serial gives 0, and no match gives 1.
int FakeUploadDocument::CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo,
                                           const std::string& testDate, const std::string& testTime)
{
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const CTestRecord& t = tests[i];
        if (t[test_el::kParent] != current || FromToKey(t[test_el::kFrom], t[test_el::kTo], codePage) != Upper(fromTo)) continue;
        if (t[test_el::kStatus].empty() || t[test_el::kStatus] == "E") {
            m_unfinished = i;
            return -1;
        }
        if (t[test_el::kTestTime] == testTime && t[test_el::kTestDate] == testDate && t[test_el::kNESerialNo] == neSerial)
            return 0;
    }
    return 1;
}

void FakeUploadDocument::WalkCablesNamed(const std::string& name, const std::function<bool(const CCableRecord&)>& visit)
{
    // The rows of that name in key order, as the Name tag holds them.
    for (const CCableRecord& c : cables)
        if (!name.empty() && c[cable_el::kName] == name && !visit(c)) return;
}

void FakeUploadDocument::SetUploadJob(const std::string& key, const std::string& name)
{
    uploadKey = key;
    uploadName = name;
}

bool FakeUploadDocument::JobExists(const std::string& key)
{
    return std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; });
}

std::string FakeUploadDocument::FindChildJob(const std::string& parentKey, const std::string& name)
{
    for (const Job& j : jobs)
        if (j.parent == parentKey && j.name == name) return j.key;
    return {};
}

// Only the key matters: it becomes `current`, and later duplicate checks run against it.
void FakeUploadDocument::InsertJobNode(const std::string&, const std::string&, const std::string& key)
{
    current = key;
}

void FakeUploadDocument::SelectJobNode(const std::string& key, bool)
{
    current = key;
}

// Returns the command length including CR LF, or a negative code for a send or hang-up fault. Any
// reply or read failure left by the previous command is dropped first.
int FakeQuorvexTester::SendCommand(std::string& command, int& lineStatus)
{
    lineStatus = 0;
    TrimString(command);
    // Adds CR LF only when missing, so "MAV" and "MAV\r\n" both end as "MAV\r\n" and return 5.
    if (command.size() < 2 || command.compare(command.size() - 2, 2, "\r\n") != 0) command += "\r\n";
    const std::string bare = command.substr(0, command.size() - 2);
    sent.push_back(bare);
    m_pending.clear();
    m_readFailure = 0;
    std::optional<Fault> fault;
    // Faults run in the order they were queued, and each match uses up one entry.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
        if (bare.rfind(it->first, 0) == 0) {
            fault = it->second;
            m_faults.erase(it);
            break;
        }
    if (fault == Fault::SendFails) return -801;
    if (fault == Fault::HangUp) return comm::kHungUp;
    // Endless and Stopped still build a normal reply, but the next ReceiveBlock returns the stored
    // failure instead.
    if (fault == Fault::Endless) m_readFailure = comm::kEndlessReply;
    if (fault == Fault::Stopped) m_readFailure = comm::kCancelled;
    if (fault == Fault::Silence) return static_cast<int>(command.size());
    if (fault == Fault::ErrorReply) {
        m_pending = "ERR = 5\r";
        return static_cast<int>(command.size());
    }
    m_pending = Answer(bare);
    // Keeps the first half, rounded down: "a\rb\r" keeps "a\r".
    if (fault == Fault::Cut) m_pending.resize(m_pending.size() / 2);
    // The search starts before the final character, so only the last line goes. "a\rb\r" gives
    // rfind 1 and keeps "a\r". With no earlier CR, npos + 1 wraps to 0 and the reply becomes
    // empty.
    if (fault == Fault::DropLastLine && m_pending.size() > 1) m_pending.resize(m_pending.rfind('\r', m_pending.size() - 2) + 1);
    return static_cast<int>(command.size());
}

// An exact entry in `fixedAnswers` wins over every built-in reply. Otherwise the comma-separated
// first field picks the reply, and unknown commands get "Huh?\r".
std::string FakeQuorvexTester::Answer(const std::string& command)
{
    if (auto fixed = fixedAnswers.find(command); fixed != fixedAnswers.end()) return fixed->second;
    std::vector<std::string> f;
    SplitString(f, command, ',');
    if (f.empty()) return {};
    // Two jobs holding 3 and 1 tests give "4,0,0 MAV\r".
    if (f[0] == "MAV") {
        if (!mavAnswer.empty()) return mavAnswer;
        std::size_t total = 0;
        for (const Job& j : jobs) total += j.tests.size();
        return std::to_string(total) + ",0,0 MAV\r";
    }
    if (f[0] == "JOB") {
        std::string out;
        for (const Job& j : jobs) {
            // Deleted means state "D" and passed means letter "P", counted separately, so one test
            // can count as both.
            const auto deleted = std::count_if(j.tests.begin(), j.tests.end(), [](const Test& t) { return t.state == "D"; });
            const auto passed = std::count_if(j.tests.begin(), j.tests.end(), [](const Test& t) { return t.letter == "P"; });
            out += j.name + "," + std::to_string(j.tests.size()) + "," + std::to_string(passed) + "," +
                   std::to_string(deleted) + ",A\r";
        }
        return out;
    }
    auto job = [&](const std::string& name) -> const Job* {
        for (const Job& j : jobs)
            if (j.name == name) return &j;
        return nullptr;
    };
    // The field count must match exactly: "JFL,J1" has two fields and gets "Huh?\r".
    if (f[0] == "JFL" && f.size() == 3) {
        const Job* j = job(f[1]);
        if (!j) return "Huh?\r";
        std::string out;
        for (const Test& t : j->tests)
            out += t.name + "," + t.cable + "," + t.date + "," + t.time + "," + t.letter + "," + t.state + "\r";
        return out;
    }
    if (f[0] == "FTX" && f.size() == 4) {
        if (const Job* j = job(f[1]))
            for (const Test& t : j->tests)
                if (t.name == f[2]) return t.reply;
        return "Bad test\r";
    }
    // Replies to these come from `memoryAnswers` in ReadReply.
    if (f[0] == "ERASE" || f[0] == "PACK") return {};
    return "Huh?\r";
}

int FakeQuorvexTester::ReadReply(std::string& text, int& lineStatus)
{
    lineStatus = 0;
    // While nothing is pending after ERASE or PACK, each read takes the next queued answer, so a
    // queue can script repeated polls. The "<error>" entry makes that read return -5.
    if (m_pending.empty() && !memoryAnswers.empty() && !sent.empty() &&
        (sent.back() == "ERASE" || sent.back() == "PACK")) {
        m_pending = memoryAnswers.front();
        memoryAnswers.pop_front();
        if (m_pending == "<error>") {
            m_pending.clear();
            return -5;
        }
    }
    text = m_pending;
    m_pending.clear();
    return static_cast<int>(text.size());
}

int FakeQuorvexTester::ReceiveBlock(MemoryFile& file, int& lineStatus, int, std::size_t maxBytes)
{
    lineStatus = 0;
    // A failure is reported once and cleared, so the read after it behaves normally.
    if (const int failure = std::exchange(m_readFailure, 0); failure != 0) return failure;
    // As the driver reads: at most the bound, the rest left waiting.
    file.data = m_pending.substr(0, maxBytes);
    file.pos = 0;
    m_pending.erase(0, file.data.size());
    return static_cast<int>(file.data.size());
}

void FakeQuorvexTester::AddFault(const std::string& prefix, Fault fault, int count)
{
    // A count of 2 faults the next two commands that start with `prefix`.
    for (int i = 0; i < count; ++i) m_faults.emplace_back(prefix, fault);
}

int FakeTorVikProTester::SendCommand(std::string& command, int& lineStatus)
{
    lineStatus = 0;
    TrimString(command);
    // CR LF is added without checking for one already there.
    command += "\r\n";
    const std::string bare = command.substr(0, command.size() - 2);
    sent.push_back(bare);
    m_pending.clear();
    std::optional<Fault> fault;
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
        if (bare.rfind(it->first, 0) == 0) {
            fault = it->second;
            m_faults.erase(it);
            break;
        }
    if (fault == Fault::SendFails) return -803;
    if (fault == Fault::Silence) return static_cast<int>(command.size());
    if (fault == Fault::EmptyReply) {
        m_pending = "\r\n";
        return static_cast<int>(command.size());
    }
    m_pending = Answer(bare);
    // Splits the reply into lines at '\n', pads it to at least 13 lines with empty "\r\n" lines,
    // and inserts "STRAY\r\n" as the 14th line. A two-line reply gains 11 empty lines before the
    // stray one.
    if (fault == Fault::LineThirteen) {
        std::vector<std::string> lines;
        MemoryFile file{m_pending, 0};
        std::string line;
        while (ReadUntil(line, file, '\n') > 0) lines.push_back(line);
        lines.resize(std::max<std::size_t>(lines.size(), 13), "\r\n");
        lines.insert(lines.begin() + 13, "STRAY\r\n");
        m_pending.clear();
        for (const std::string& l : lines) m_pending += l;
    }
    return static_cast<int>(command.size());
}

std::string FakeTorVikProTester::Answer(const std::string& command) const
{
    // Unless `memoryAnswer` is set, the third field is the number of stored tests and the fourth
    // is `testerId`.
    if (command == "MEMORY?")
        return memoryAnswer.empty() ? "1024,512," + std::to_string(tests.size()) + "," + testerId + "\r\n" : memoryAnswer;
    if (command == "CATALOG?") {
        std::string out = "NAME,TYPE,DATE,TIME,STATUS\r\n";
        for (const Test& t : tests) out += t.name + "," + t.type + "," + t.date + "," + t.time + "," + t.status + "\r\n";
        return out;
    }
    // The name is the text between the first two quotes: TRANSFER? "T1" looks up T1. Without a
    // closing quote, the name runs to the end of the command. No match gives an empty reply.
    if (command.rfind("TRANSFER? \"", 0) == 0) {
        const std::size_t open = command.find('"');
        const std::size_t close = command.find('"', open + 1);
        const std::string name = command.substr(open + 1, close - open - 1);
        for (const Test& t : tests)
            if (t.name == name) return t.reply;
    }
    return {};
}

int FakeTorVikProTester::ReadReply(std::string& text, int& lineStatus)
{
    lineStatus = 0;
    text = m_pending;
    m_pending.clear();
    return static_cast<int>(text.size());
}

int FakeTorVikProTester::ReceiveBlock(MemoryFile& file, int& lineStatus, int, std::size_t maxBytes)
{
    lineStatus = 0;
    // Unlike the Quorvex fake, anything beyond `maxBytes` is discarded rather than left for the
    // next read.
    file.data = m_pending.substr(0, maxBytes);
    file.pos = 0;
    m_pending.clear();
    return static_cast<int>(file.data.size());
}

void FakeTorVikProTester::AddFault(const std::string& prefix, Fault fault, int count)
{
    for (int i = 0; i < count; ++i) m_faults.emplace_back(prefix, fault);
}

int FakeTorVikProTester::CountSent(const std::string& prefix) const
{
    // An empty prefix matches every sent command.
    return static_cast<int>(
        std::count_if(sent.begin(), sent.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

std::optional<PortChoice> FakeTesterWindows::RunSerialPortDialog(const PortDialogRequest& request)
{
    portDialogs.push_back(request);
    // The same list is filled by ShowTesterId, so it keeps the wait depth of both kinds of window
    // in the order they were shown.
    waitWhenShown.push_back(waitDepth);
    // `portAnswer` is read after the hook runs, so the hook can change the answer to this call.
    if (onPortDialog) onPortDialog(request);
    return portAnswer;
}

void FakeTesterWindows::ShowTesterId(const TesterIdTexts& texts)
{
    testerIds.push_back(texts);
    waitWhenShown.push_back(waitDepth);
}

IProgress* FakeTesterWindows::CreateProgressDialog(StringId captionId)
{
    // Every call hands back the same `shared` object and logs the caption.
    sharedCaptions.push_back(captionId);
    sharedUp = true;
    return &shared;
}

std::unique_ptr<IProgress> FakeTesterWindows::MakeProgressDialog(StringId captionId)
{
    ownCaptions.push_back(captionId);
    // The caption is logged before the failure check, so failed attempts still appear in
    // `ownCaptions`.
    if (failOwnProgress) return nullptr;
    // The command owns what it gets; the records stay in `own`.
    auto window = std::make_unique<CSharedProgress>();
    window->SetTarget(&own);
    return window;
}
