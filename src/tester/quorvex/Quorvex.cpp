// The QUORVEX text protocol: what the driver asks the tester, and how it stores the answers.
#include "tester/quorvex/Quorvex.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "core/AppFolders.h"
#include "core/StatusBarText.h"
#include "database/FromToKey.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/DiskSpace.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/IProgress.h"
#include "tester/CommCodes.h"
#include "tester/ITesterLink.h"
#include "tester/IUploadDocument.h"
#include "tester/IUploadPicker.h"
#include "tester/ReceivingJobs.h"

using quorvex::IsErrorReply;

namespace {

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    SplitString(fields, line, ',');
    return fields;
}

// A count the tester announces, read as a whole number at the start of the text (0 when it
// begins with none); nullopt when it lies outside 0 to CQuorvex::kMaxCount, which no tester
// reaches: such a line is malformed, not a number to compute with.
std::optional<int> ParseCount(const std::string& text)
{
    const long long n = ParseIntLoose(text);
    if (n < 0 || n > CQuorvex::kMaxCount) return std::nullopt;
    return static_cast<int>(n);
}

// What a test line's fate does to the listing.
struct FateEffect {
    quorvex::LineFate fate;
    bool offered;      // listed, or a row of the choose list in mode 3
    bool logsBadName;
    bool asksCancel;   // then shows the progress message with the line's test name
    StringId leaves;   // the progress message from this line on; 0 keeps the last one
};

constexpr FateEffect kFateEffects[] = {
    {quorvex::LineFate::BadName, false, true, false, 0},
    {quorvex::LineFate::Dropped, false, false, true, 0},
    {quorvex::LineFate::Deleted, false, false, false, ids::kSkippedDeletedTest},
    {quorvex::LineFate::Listed, true, false, true, ids::kListedTest},
};

const FateEffect& EffectOf(quorvex::LineFate fate)
{
    return *std::find_if(std::begin(kFateEffects), std::end(kFateEffects),
                         [fate](const FateEffect& e) { return e.fate == fate; });
}

}  // namespace

CQuorvex::CQuorvex(IProgramServices& program, IUploadDocument* document, CSerialDriver* serial,
                   SerialSettings* settings, InstrumentContext context)
    : CInstrument(program, document, kDriverQuorvex, serial, settings, context)
{
    m_recordContext.program = &m_program;
    m_imagePlaces.freeBytes = FreeBytes;
    m_imagePlaces.cacheFolder = CacheFolder;
}

std::size_t CQuorvex::ListingBound(int count)
{
    const std::size_t wanted = static_cast<std::size_t>(std::max(count, 0)) * kListLineBytes;
    return std::clamp(wanted, ITesterLink::kReplyBound, kMaxListingBytes);
}

int CQuorvex::ListingShort(const std::string& what, int announced, int received, bool cut)
{
    m_program.Errors().Add(ids::kListingShort, "%s: %d announced, %d received%s (%s %d)", what.c_str(), announced,
                           received, cut ? ", the reply cut at its bound" : "", "Quorvex", __LINE__);
    return -1;
}

void CQuorvex::ClearUploadLists()
{
    m_JobCounts.clear();
    m_ListedTests.clear();
}

int CQuorvex::CurvePoints() const
{
    return quorvex::CurvePointsOf(IdentifiedModel());
}

quorvex::ParseContext CQuorvex::NewParseContext() const
{
    quorvex::ParseContext ctx;
    ctx.curvePoints = CurvePoints();
    ctx.catalogue = m_ctx.cableTypes;
    ctx.labels = &Labels();
    ctx.program = &m_program;
    return ctx;
}

int CQuorvex::ReadMemory(UploadMode mode)
{
    m_nStored = 0;  // an upload that fails before storing has stored nothing
    CNoProgress none;
    IProgress& progress = m_ctx.progress ? *m_ctx.progress : none;
    progress.LoadMessage(ids::kAskingTestCount);

    std::string command = "MAV";
    int status = 0;
    int result = m_pLink->SendCommand(command, status);
    int count = 0;
    bool answered = false;
    if (result == static_cast<int>(command.size())) {
        std::string answer;
        result = m_pLink->ReadReply(answer, status);
        if (result > 0) {
            // A count below 0 means nothing to upload, as 0 does; one past any tester's
            // memory is no answer to trust.
            const long long announced = ParseIntLoose(answer);
            answered = announced <= kMaxCount;
            count = static_cast<int>(std::clamp<long long>(announced, 0, kMaxCount));
            if (answered)
                progress.SetCaption(progress.GetCaption() + " (" + FormatInt(count) + " " +
                                    m_program.String(ids::kUploadTestsWord) + ")");
        }
    }
    // The tester identified a moment ago: a memory query that cannot be sent or gets no
    // answer is a broken link, and the upload must say it failed rather than that the
    // tester held nothing.
    if (!answered) {
        if (result == comm::kCancelled) return -1;
        // Nothing at all came back: the tester stopped answering.
        const int failure = result < 0 ? result : result == 0 ? comm::kTimeout : kDriverFailure;
        m_program.Errors().AddCommError(failure, status, "%s %d", "Quorvex", 458);
        return failure;
    }
    m_nAnnounced = count;
    if (count <= 0) return 0;

    result = ReadJobList(mode);
    if (result < 0) {
        if (result != comm::kCancelled) m_program.Errors().AddCommError(result, 0, "%s %d", "Quorvex", 440);
        return result;
    }
    result = ReadCatalog(mode);
    if (result < 0) m_program.Errors().AddCommError(result, 0, "%s %d", "Quorvex", 448);
    return result;
}

int CQuorvex::ReadJobList(UploadMode)
{
    CStatusBarText statusText(ids::kReadingTestList);
    m_JobNames.clear();
    m_JobCounts.clear();
    m_JobAnnounced.clear();

    std::string command = "JOB,ALL";
    int status = 0;
    const int sent = m_pLink->SendCommand(command, status);
    if (sent != static_cast<int>(command.size())) return comm::EndsExchange(sent) ? sent : -1;

    MemoryFile reply;
    // A job line holds fewer bytes than a test line, and no job is listed without a test.
    const std::size_t bound = ListingBound(m_nAnnounced);
    const int received = m_pLink->ReceiveBlock(reply, status, kListSettleMs, bound);
    if (comm::EndsExchange(received)) return received;
    if (received <= 0) return sent;
    int listed = 0;  // the tests of every well-formed line, deleted ones included
    for (const std::string& line : quorvex::ReplyLines(reply.data, '\r')) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 5) continue;
        const std::optional<int> tests = ParseCount(f[1]);
        const std::optional<int> deleted = ParseCount(f[3]);
        if (!tests || !deleted) {
            m_program.Errors().Add(ids::kBadTesterCount, "%s (%s %d)", f[0].c_str(), "Quorvex", __LINE__);
            continue;
        }
        listed = std::min(listed + *tests, kMaxCount);
        const int offered = *tests - *deleted;
        if (f[0].empty() || *tests <= 0 || offered <= 0) continue;
        if (!quorvex::IsFitForCommand(f[0])) {
            m_program.Errors().Add(ids::kBadTesterName, "%s %d", "Quorvex", __LINE__);
            continue;
        }
        m_JobNames.push_back(f[0]);
        m_JobCounts.push_back(offered);
        m_JobAnnounced.push_back(*tests);
    }
    // A job list cut at its bound, or one that leaves tests of the memory count unaccounted
    // for, would upload part of the tester without a word.
    const bool cut = static_cast<std::size_t>(received) >= bound;
    if (cut || listed < m_nAnnounced) {
        m_JobNames.clear();
        m_JobCounts.clear();
        m_JobAnnounced.clear();
        return ListingShort("JOB,ALL", m_nAnnounced, listed, cut);
    }
    return sent;
}

int CQuorvex::SendListCommand(const std::string& command0, int& attempts, int& status, bool& whole)
{
    std::string command = command0;
    int sent = m_pLink->SendCommand(command, status);
    while (sent < 0 && !comm::EndsExchange(sent) && attempts < 4) {
        m_pLink->Pause(50);
        command = command0;
        sent = m_pLink->SendCommand(command, status);
        ++attempts;
    }
    whole = sent == static_cast<int>(command.size());
    return sent;
}

int CQuorvex::ReceiveList(const std::string& command0, MemoryFile& reply, std::size_t bound, int attempts, int& status)
{
    int received = m_pLink->ReceiveBlock(reply, status, kListSettleMs, bound);
    auto taken = [&] {
        if (received <= 1) return false;
        const std::vector<std::string> lines = quorvex::ReplyLines(reply.data, '\r');
        return lines.empty() || !IsErrorReply(lines.front());
    };
    while (!comm::EndsExchange(received) && !taken()) {
        // The last resend's answer is left unread; the next command's send flushes it.
        std::string command = command0;
        m_pLink->SendCommand(command, status);
        m_pLink->Pause(750);
        attempts += 2;
        if (attempts >= 4) break;
        received = m_pLink->ReceiveBlock(reply, status, kListSettleMs, bound);
    }
    return received;
}

int CQuorvex::ReadCatalog(UploadMode mode)
{
    // The tests each job offers after its list; they replace the job list's counts.
    std::vector<int> offered;
    // Without the job list's totals (no job list read), each list must hold at least the
    // tests its job offered.
    if (m_JobAnnounced.size() != m_JobNames.size()) m_JobAnnounced = m_JobCounts;
    m_JobAnnounced.resize(m_JobNames.size(), 0);
    ClearUploadLists();
    CStatusBarText statusText(ids::kReadingTestList);
    if (mode == kUploadPicked && m_ctx.picker) m_ctx.picker->Reset();

    ListingRun run;
    run.mode = mode;
    int stopped = 0;  // the code that ended an exchange: a cancel, a hang-up, a flood
    int lastSend = 0;
    int status = 0;

    for (std::size_t j = 0; j < m_JobNames.size(); ++j) {
        const std::string& job = m_JobNames[j];
        m_pDocument->UploadJobs().SelectJobNodeByName(job);
        const std::string command = "JFL," + job + ",ALL";
        int attempts = 0;
        bool whole = false;
        lastSend = SendListCommand(command, attempts, status, whole);
        if (comm::EndsExchange(lastSend)) {
            stopped = lastSend;
            break;
        }
        if (!whole) {
            run.result = -1;
            break;
        }

        MemoryFile reply;
        const int announced = m_JobAnnounced[j];
        const std::size_t bound = ListingBound(announced);
        const int received = ReceiveList(command, reply, bound, attempts, status);
        if (comm::EndsExchange(received)) {
            stopped = received;
            break;
        }
        if (received <= 1) {
            run.result = -1;
            break;
        }

        const int before = run.result;
        const int listed = ReadListLines(job, reply, run);
        offered.push_back(run.result - before);
        // A test list cut at its bound, or shorter than its job's count, leaves tests of the
        // tester behind without a word: the upload stops instead, keeping what was stored.
        const bool cut = static_cast<std::size_t>(received) >= bound;
        if (!run.cancelled && (cut || listed < announced)) {
            run.result = ListingShort("JFL," + job, announced, listed, cut);
            break;
        }
    }
    m_JobCounts = std::move(offered);
    int result = run.cancelled ? -1 : run.result;
    if (stopped != 0) {
        if (stopped != comm::kCancelled) m_program.Errors().AddCommError(stopped, status, "%s %d", "Quorvex", 1132);
        result = -1;
    }

    if (mode == kUploadPicked && result > 0 && !TakePicked(run.pickRows)) result = -1;
    // A test list that could not be sent leaves the listing incomplete: a failure, logged.
    if (lastSend < 0 && !comm::EndsExchange(lastSend)) {
        m_program.Errors().AddCommError(lastSend, status, "%s %d", "Quorvex", 1132);
        result = -1;
    }
    return result;
}

int CQuorvex::ReadListLines(const std::string& job, MemoryFile& reply, ListingRun& run)
{
    CNoProgress none;
    IProgress& progress = m_ctx.progress ? *m_ctx.progress : none;
    int listed = 0;
    for (const std::string& line : quorvex::ReplyLines(reply.data, '\r')) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 6) continue;
        ++listed;
        std::optional<quorvex::CatalogueEntry> entry = quorvex::ReadCatalogueFields(f);
        if (!entry) continue;
        entry->test.job = job;
        const FateEffect& effect = EffectOf(quorvex::FateOf(*entry, run.mode));
        if (effect.logsBadName) m_program.Errors().Add(ids::kBadTesterName, "%s %d", "Quorvex", __LINE__);
        if (effect.offered) {
            OfferTest(entry->test, entry->letter, run.mode, run.pickRows);
            ++run.result;
        }
        if (effect.leaves != 0) run.lastMessage = effect.leaves;
        if (!effect.asksCancel) continue;
        if (progress.CheckCancel()) {
            run.cancelled = true;
            break;
        }
        progress.SetMessage(FormatInserts(m_program.String(run.lastMessage), {entry->test.name}));
    }
    return listed;
}

void CQuorvex::OfferTest(const ListedTest& test, const std::string& letter, UploadMode mode,
                         std::vector<ListedTest>& pickRows)
{
    if (mode != kUploadPicked) {
        m_ListedTests.push_back(test);
        return;
    }
    if (m_ctx.picker)
        m_ctx.picker->AddRow(test.job + " " + test.name + m_strSeparator + test.cable + m_strSeparator +
                             DateToText(test.date) + m_strSeparator + test.time + m_strSeparator + StatusText(letter));
    pickRows.push_back(test);
}

bool CQuorvex::TakePicked(const std::vector<ListedTest>& pickRows)
{
    std::optional<std::vector<int>> picked = m_ctx.picker ? m_ctx.picker->Show() : std::nullopt;
    if (!picked) return false;
    m_JobCounts.assign(m_JobNames.size(), 0);
    for (int row : *picked) {
        if (row < 0 || row >= static_cast<int>(pickRows.size())) continue;
        const ListedTest& r = pickRows[static_cast<std::size_t>(row)];
        m_ListedTests.push_back(r);
        const auto job = std::find(m_JobNames.begin(), m_JobNames.end(), r.job);
        if (job != m_JobNames.end()) ++m_JobCounts[job - m_JobNames.begin()];
    }
    return true;
}

int CQuorvex::TransferAll(const JobChoice& receiving, UploadMode)
{
    std::string serial;
    IdentifyWithSettings(m_strModelName, m_strTesterId, serial, m_strVersion);
    return StoreListed(
        receiving, [this](const ListedTest& listed) { return TransferTest(kTransferFormat, listed.job, listed.name); },
        608);
}

int CQuorvex::StoreListed(const JobChoice& receiving, const std::function<int(const ListedTest&)>& fetch, int failureTag)
{
    CNoProgress none;
    IProgress& progress = m_ctx.progress ? *m_ctx.progress : none;
    m_nStored = m_nJobIndex = m_nTestCursor = 0;
    CReceivingJobs jobs(m_program, m_pDocument->UploadJobs(), receiving);

    bool cancelled = false;
    for (std::size_t i = 0; i < m_JobNames.size() && i < m_JobCounts.size() && !progress.CheckCancel(); ++i) {
        if (m_JobCounts[i] > 0) {
            progress.SetRange(0, static_cast<long long>(m_ListedTests.size()));
            progress.SetStep(1);
            if (!jobs.Enter(m_JobNames[i])) return -1;
            m_strTargetJob = jobs.TargetName();

            int stored = 0;
            for (int t = 0; t < m_JobCounts[i] && !progress.CheckCancel(); ++t) {
                const std::size_t k = static_cast<std::size_t>(m_nTestCursor);
                if (k >= m_ListedTests.size()) break;
                const ListedTest& listed = m_ListedTests[k];
                if (m_pDocument->CheckDuplicateTest(m_strTesterId, FromToKey(listed.name, "", TesterCodePage()),
                                                    listed.date, listed.time) == 0) {
                    progress.SetMessage(FormatInserts(m_program.String(ids::kSkippedStoredTest), {m_Test[test_el::kFrom]}));
                } else {
                    progress.SetMessage(FormatInserts(m_program.String(ids::kTransferringTest),
                                                      {listed.job, listed.name, FormatInt(t + 1), FormatInt(m_JobCounts[i])}));
                    const int r = fetch(listed);
                    // Stopped while waiting on the line, or by a table without keys left (the
                    // user has been told): as a cancel between tests.
                    if (r == comm::kCancelled || m_pDocument->KeysUsedUp()) {
                        cancelled = true;
                        break;
                    }
                    // The upload tells the user, with the tests stored before.
                    if (r < 0) {
                        m_program.Errors().AddCommError(r, 0, "%s %d", "Quorvex", failureTag);
                        return -1;
                    }
                    ++stored;
                }
                ++m_nTestCursor;
                progress.StepIt();
            }
            if (stored > 0) m_pDocument->UploadJobs().MarkUploadNodeHasTests();
        }
        ++m_nJobIndex;
        if (cancelled) break;
    }

    jobs.Finish();
    m_strTargetJob = jobs.TargetName();
    ClearUploadLists();
    return m_nStored;
}

int CQuorvex::TransferTest(const std::string& format, const std::string& job, const std::string& test)
{
    const std::string command = FillFormat(format, job, test);
    // Each test gets its own attempts, whatever earlier tests used.
    m_nRetry = 0;
    for (;;) {
        ClearRecord();
        const int r = TransferOnce(command);
        if (r <= 0) return r;  // stored (0), or an exchange no retry can mend
        if (m_nRetry >= kMaxAttempts - 1) {
            ++m_nRetry;
            m_program.Errors().AddCommError(kDriverFailure, 0, "%s %d", "Quorvex", 1483);
            return kDriverFailure;
        }
        ++m_nRetry;
    }
}

// One attempt: 1 when it failed and may be repeated, 0 when the test was stored, or the code
// of an exchange no retry can mend (comm::EndsExchange).
int CQuorvex::TransferOnce(const std::string& command0)
{
    int status = 0;
    auto send = [&] {
        std::string command = command0;
        const int r = m_pLink->SendCommand(command, status);
        if (r < 0 && r != comm::kCancelled) m_program.Errors().AddCommError(r, status, "%s %d", "Quorvex", 1483);
        return r == static_cast<int>(command.size()) ? 0 : comm::EndsExchange(r) ? r : 1;
    };
    if (const int sent = send(); sent != 0) return sent;

    MemoryFile reply;
    int received = m_pLink->ReceiveBlock(reply, status, kTransferSettleMs, ITesterLink::kReplyBound);
    for (int resends = 0; received <= 0;) {
        if (comm::EndsExchange(received)) {
            if (received != comm::kCancelled)
                m_program.Errors().AddCommError(received, status, "%s %d", "Quorvex", 1483);
            return received;
        }
        if (received < 0) m_program.Errors().AddCommError(received, status, "%s %d", "Quorvex", 1483);
        if (const int sent = send(); sent < 0) return sent;
        if (++resends >= 2) return 1;
        received = m_pLink->ReceiveBlock(reply, status, kTransferSettleMs, ITesterLink::kReplyBound);
    }
    // A test's reply is a few kilobytes: one that fills the whole bound is a tester that keeps
    // sending, which another attempt would only wait out again.
    if (static_cast<std::size_t>(received) >= ITesterLink::kReplyBound) {
        m_program.Errors().AddCommError(comm::kEndlessReply, status, "%s %d", "Quorvex", 1483);
        return comm::kEndlessReply;
    }

    std::optional<ParsedTest> parsed = quorvex::ParseReply(reply.data, NewParseContext());
    if (!parsed) return 1;
    m_Parsed = std::move(*parsed);

    CompleteTest(true);
    // Only a test whose row was written counts: a test found stored at write time is no upload.
    if (SaveTest() == 0) ++m_nStored;
    m_nRetry = 0;
    return 0;
}

void CQuorvex::CompleteTest(bool fromListing)
{
    m_Test[test_el::kType] = "AU";
    m_Test[test_el::kStatus] = "C";
    m_Test[test_el::kNESerialNo] = m_strTesterId;
    if (fromListing) {
        const std::size_t k = static_cast<std::size_t>(m_nTestCursor);
        m_Test[test_el::kTestTime] = k < m_ListedTests.size() ? m_ListedTests[k].time : std::string();
        m_Test[test_el::kTestDate] = k < m_ListedTests.size() ? m_ListedTests[k].date : std::string();
    }
    m_Test[test_el::kTesterType] = "C";
    m_Test[test_el::kModel] = m_strModelName;
    std::string model = m_strModelName;
    TrimString(model);
    const std::size_t qx = model.find("QX");
    m_Test[test_el::kModelNum] =
        qx != std::string::npos ? model.substr(qx, 4) : m_program.String(ids::kNotAvailable).substr(0, 4);
    for (int i = 0; i < 4; ++i) m_Test[test_el::kNVP0 + i] = m_Cable[cable_el::kNvp1 + i];
    m_Test[test_el::kParent] = m_pDocument->UploadJobs().GetCurrentJobKey();
}

bool CQuorvex::MemoryCommand(bool erase)
{
    std::string command = erase ? "ERASE" : "PACK";
    int status = 0;
    const int sent = m_pLink->SendCommand(command, status);
    if (sent != static_cast<int>(command.size())) {
        m_program.Errors().AddCommError(sent < 0 ? sent : kDriverFailure, status, "%s %d", "Quorvex", 4183);
        return false;
    }
    // A tester that stops answering gives empty reads: the bound ends the wait as a failure.
    for (int i = 0; i < kMaxMemoryAnswers; ++i) {
        std::string answer;
        const int r = m_pLink->ReadReply(answer, status);
        if (r < 0) {
            m_program.Errors().AddCommError(r, status, "%s %d", "Quorvex", 4180);
            return false;
        }
        if (answer.find("Done") != std::string::npos) return true;
    }
    return false;
}
