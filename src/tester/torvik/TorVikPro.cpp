// The TORVIK PRO protocol: what the driver asks the tester, and how it stores the answers.
#include "tester/torvik/TorVikPro.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <new>
#include <optional>

#include "core/StatusBarText.h"
#include "database/FromToKey.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/IMainFrame.h"
#include "seams/IProgress.h"
#include "tester/CommCodes.h"
#include "tester/ITesterLink.h"
#include "tester/IUploadDocument.h"
#include "tester/IUploadPicker.h"

namespace {

constexpr const char* kTag = "TorVikPro";

struct KnownType {
    const char* keyword;
    const char* code;
    int firstLine;
};

// The test types the tester lists and where each one's reply lines begin.
constexpr KnownType kKnownTypes[] = {
    {"AUTOTEST", "AU", 0},       {"LINEMAP", "W", 1},   {"DCRESISTANCE", "R", 2},    {"LENGTH", "L", 3},
    {"CAPACITANCE", "C", 4},     {"AVGNOISE", "V", 11}, {"FIBERAUTOTEST", "B", 20}, {"FIBERDIAG", "G", 21},
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The command carries the name between double quotes: a quote would end it early and a
// control character could end the command itself.
bool IsFitForCommand(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return ch == '"' || u < 0x20 || u == 0x7F;
    });
}

bool IsSent(int result, const std::string& command)
{
    return result == static_cast<int>(command.size());
}

// A short write is the driver's failure; the port's own failures keep their codes.
int SendFailure(int result)
{
    return result < 0 ? result : kDriverFailure;
}

// What the catalogue rules ask of a line.
struct CatalogFacts {
    const torvik::CatalogLine& line;
    const CTestTypeInfo* type;  // null: a type the driver does not know
    bool wanted;                // by the upload mode
    std::function<bool()> stored;  // asked only of a line the rules before it let through
};

// What becomes of a catalogue line: the first rule that holds decides, with the progress
// message it shows (0: none, the message line stays as it was) and what it does besides.
struct CatalogRule {
    bool (*holds)(const CatalogFacts& facts);
    StringId message;
    bool unknownType;  // the upload learns that the tester holds a test it cannot take
    bool logsBadName;
    bool listed;
};

constexpr CatalogRule kCatalogRules[] = {
    // Also for a test the mode leaves out.
    {[](const CatalogFacts& f) { return f.type == nullptr; }, ids::kUnknownTestType, true, false, false},
    {[](const CatalogFacts& f) { return !f.wanted; }, 0, false, false, false},
    {[](const CatalogFacts& f) { return !IsFitForCommand(f.line.name) || !IsFitForCommand(f.line.type); }, 0, false,
     true, false},
    {[](const CatalogFacts& f) { return f.stored(); }, ids::kSkippedStoredTest, false, false, false},
    {[](const CatalogFacts&) { return true; }, ids::kListedTest, false, false, true},
};

const CatalogRule& CatalogRuleFor(const CatalogFacts& facts)
{
    return *std::find_if(std::begin(kCatalogRules), std::end(kCatalogRules),
                         [&](const CatalogRule& rule) { return rule.holds(facts); });
}

}  // namespace

CTorVikPro::CTorVikPro(IProgramServices& program, IUploadDocument* document, CSerialDriver* serial,
                       SerialSettings* settings, InstrumentContext context)
    : CInstrument(program, document, kDriverTorVikPro, serial, settings, context)
{
    for (const KnownType& t : kKnownTypes) m_TestTypes[t.keyword] = CTestTypeInfo{t.code, t.firstLine};
}

UploadSession CTorVikPro::Session() const
{
    UploadSession session;
    session.settleMs = kSessionSettleMs;
    session.endsEverySession = true;  // "LOCAL" hands the keypad back whatever happened
    return session;
}

torvik::ParseContext CTorVikPro::NewParseContext() const
{
    torvik::ParseContext ctx;
    ctx.catalogue = m_ctx.cableTypes;
    ctx.labels = &Labels();
    ctx.program = &m_program;
    return ctx;
}

const CTestTypeInfo* CTorVikPro::TypeOf(const std::string& keyword) const
{
    auto it = m_TestTypes.find(Upper(keyword));
    return it == m_TestTypes.end() ? nullptr : &it->second;
}

void CTorVikPro::ListTest(const torvik::CatalogLine& line)
{
    m_arrCatalogNames.push_back(line.name);
    m_arrCatalogTypes.push_back(line.type);
    m_arrCatalogDates.push_back(line.date);
    m_arrCatalogTimes.push_back(line.time);
    m_arrCatalogStatus.push_back(line.status);
}

void CTorVikPro::ClearCatalog()
{
    m_arrCatalogNames.clear();
    m_arrCatalogTypes.clear();
    m_arrCatalogDates.clear();
    m_arrCatalogTimes.clear();
    m_arrCatalogStatus.clear();
}

int CTorVikPro::ReadMemory(UploadMode mode)
{
    CNoProgress none;
    IProgress& progress = m_ctx.progress ? *m_ctx.progress : none;
    progress.LoadMessage(ids::kAskingTestCount);

    std::string command = "MEMORY?";
    int status = 0;
    int result = m_pLink->SendCommand(command, status);
    std::string reply;
    result = IsSent(result, command) ? m_pLink->ReadReply(reply, status) : SendFailure(result);
    if (result == comm::kCancelled) return -1;
    // The tester answered its identification a moment ago: a query that cannot be sent or
    // read is a broken link, and the upload must say it failed, not that nothing was there.
    if (result < 0) {
        m_program.Errors().AddCommError(result, status, "%s %d", kTag, __LINE__);
        return result;
    }
    if (result == 0) return 0;

    const torvik::MemoryAnswer answer = torvik::ReadMemoryAnswer(reply);
    m_nAnnounced = answer.count;
    // The id the identification found stays.
    if (m_strTesterId.empty()) m_strTesterId = answer.testerId;
    if (answer.count <= 0 || m_strTesterId.empty()) return 0;

    progress.SetCaption(progress.GetCaption() + " (" + FormatInt(answer.count) + " " +
                        m_program.String(ids::kUploadTestsWord) + ")");
    if (progress.CheckCancel()) return -1;
    return ReadCatalog(mode);
}

int CTorVikPro::ReadCatalog(UploadMode mode)
{
    CNoProgress none;
    IProgress& progress = m_ctx.progress ? *m_ctx.progress : none;
    ClearCatalog();
    CStatusBarText statusText(ids::kReadingTestList);
    if (mode == kUploadPicked && m_ctx.picker) {
        m_ctx.picker->Reset();
        m_ctx.picker->SetSecondColumn(PickSecondColumn::TestType);  // the listing names no cable
    }

    int status = 0;
    MemoryFile reply;
    const int result = ReceiveCatalog(reply, status);
    if (result == comm::kCancelled) return -1;
    if (result < 0) {
        m_program.Errors().AddCommError(result, status, "%s %d", kTag, __LINE__);
        return result;
    }
    if (result == 0) return 0;

    // The stored-test check examines the job tree's current job: the receiving job must be it.
    const std::string receivingKey = m_pDocument->UploadJobs().GetUploadJobKey();
    if (!receivingKey.empty()) m_pDocument->UploadJobs().SelectJobNode(receivingKey, false);

    bool failed = false;
    bool cancelled = false;
    int listed = 0;
    try {
        std::vector<torvik::CatalogLine> offered;  // mode 3: the rows of the pick list
        for (const torvik::CatalogLine& line : torvik::ReadCatalogLines(reply.data)) {
            if (!line.Complete()) {
                failed = true;
                continue;
            }
            const std::string letter = Upper(line.status);
            const CatalogFacts facts{
                line, TypeOf(line.type),
                mode == kUploadPassed ? letter == "P" : mode == kUploadFailed ? letter == "F" : true, [&] {
                    return m_pDocument->CheckDuplicateTest(m_strTesterId, FromToKey(line.name, "", TesterCodePage()),
                                                           line.date, line.time) == 0;
                }};
            const CatalogRule& rule = CatalogRuleFor(facts);
            if (rule.unknownType) m_bUnrecognisedType = true;
            if (rule.logsBadName) m_program.Errors().Add(ids::kBadTesterName, "%s %d", kTag, __LINE__);
            if (rule.listed) {
                if (mode == kUploadPicked) {
                    if (m_ctx.picker)
                        m_ctx.picker->AddRow(line.name + m_strSeparator + m_pDocument->GetSubTestName(facts.type->m_strCode) +
                                             m_strSeparator + DateToText(line.date) + m_strSeparator + line.time +
                                             m_strSeparator + StatusText(line.status));
                    offered.push_back(line);
                } else {
                    ListTest(line);
                }
                ++listed;
            }
            if (rule.message) progress.SetMessage(FormatInserts(m_program.String(rule.message), {line.name}));
            if (progress.CheckCancel()) {
                cancelled = true;
                break;
            }
        }

        if (mode == kUploadPicked && listed > 0 && !failed && !cancelled && !TakePicked(offered)) return -1;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    // A listing with a broken line is no listing: nothing of it is transferred, and the upload
    // says it failed rather than that the tester held nothing new.
    if (failed) {
        ClearCatalog();
        m_program.Errors().AddCommError(kDriverFailure, 0, "%s %d", kTag, __LINE__);
        return kDriverFailure;
    }
    return cancelled ? -1 : listed;
}

int CTorVikPro::ReceiveCatalog(MemoryFile& reply, int& status)
{
    std::string command = "CATALOG?";
    // The reply's bound grows with the count "MEMORY?" announced, so that a long catalogue is
    // read whole; one that fills its bound may have been cut there and is refused.
    const std::size_t bound = std::clamp(static_cast<std::size_t>(std::max(m_nAnnounced, 0LL)) * kCatalogLineBytes,
                                         ITesterLink::kReplyBound, kMaxCatalogBytes);
    const int sent = m_pLink->SendCommand(command, status);
    if (!IsSent(sent, command)) return SendFailure(sent);
    m_pLink->Pause(kCatalogWaitMs);
    const int received = m_pLink->ReceiveBlock(reply, status, kSettleMs, bound);
    return received > 0 && static_cast<std::size_t>(received) >= bound ? comm::kEndlessReply : received;
}

bool CTorVikPro::TakePicked(const std::vector<torvik::CatalogLine>& offered)
{
    const std::optional<std::vector<int>> picked = m_ctx.picker ? m_ctx.picker->Show() : std::nullopt;
    if (!picked) return false;
    for (int row : *picked) {
        if (row < 0 || row >= static_cast<int>(offered.size())) continue;
        ListTest(offered[static_cast<std::size_t>(row)]);
    }
    return true;
}

int CTorVikPro::TransferAll(const JobChoice& receiving, UploadMode)
{
    CNoProgress none;
    IProgress& progress = m_ctx.progress ? *m_ctx.progress : none;
    progress.SetRange(0, static_cast<long long>(m_arrCatalogNames.size()));
    progress.SetStep(1);
    // A fresh identity: the model name, the tester id and the firmware of this tester now.
    std::string serial;
    IdentifyWithSettings(m_strModelName, m_strTesterId, serial, m_strVersion);

    m_strJobName = receiving.name;
    m_strJobKey = receiving.key;
    m_nTransferred = 0;
    // The tests are stored under the receiving job's key; without that job there is nowhere
    // to put them.
    if (m_strJobKey.empty() || !m_pDocument->UploadJobs().JobExists(m_strJobKey)) {
        m_program.Errors().Add(ids::kNoReceivingJob, "%s %d", kTag, __LINE__);
        return kDriverFailure;
    }
    m_pDocument->UploadJobs().SetUploadJob(m_strJobKey, m_strJobName);
    m_pDocument->UploadJobs().SelectJobNode(m_strJobKey, true);

    for (std::size_t i = 0; i < m_arrCatalogNames.size(); ++i) {
        if (progress.CheckCancel()) {
            if (IMainFrame* frame = m_program.MainFrame()) frame->SetStatusTextId(ids::kUploadFailed);
            return -1;
        }
        m_nCurrentTest = static_cast<int>(i);
        const int r = TransferTest(kTransferFormat, m_arrCatalogNames[i], m_arrCatalogTypes[i]);
        // A test that cannot be fetched ends the upload as a failure: the user learns that
        // the tests after it were not uploaded.
        if (r < 0) {
            if (r != -1) m_program.Errors().AddCommError(r, 0, "%s %d", kTag, __LINE__);
            return r;
        }
        progress.StepIt();
    }
    return m_nTransferred;
}

int CTorVikPro::TransferTest(const std::string& format, const std::string& name, const std::string& type)
{
    ClearRecord();
    const CTestTypeInfo* info = TypeOf(type);
    if (!info) return 0;
    const std::string command = FillFormat(format, name, type);

    // Each test gets its own sends, whatever the tests before it used.
    m_nRetry = 0;
    int status = 0;
    int result = 0;
    try {
        for (;;) {
            ClearRecord();
            bool answered = true;
            const std::optional<int> once = TransferOnce(command, name, *info, status, answered);
            if (once) {
                result = *once;
                break;
            }
            if (m_nRetry >= kMaxSends - 1 && !answered) {
                // The last send got no answer at all: the tester stopped answering.
                result = comm::kTimeout;
                break;
            }
            if (m_nRetry >= kMaxSends - 1) {
                // The tester answered every send, but with nothing readable: that is what the
                // user is told, for this test, not a fault of the port.
                m_program.Errors().AddDetail(
                    ids::kTestReplyUnreadable,
                    FormatInserts(m_program.String(ids::kTestReplyUnreadableDetail), {name, FormatInt(kMaxSends)}) +
                        " (" + kTag + " " + FormatInt(__LINE__) + ")");
                return kDriverFailure;
            }
            ++m_nRetry;
        }
    } catch (const std::bad_alloc&) {
        result = kDriverFailure;
        status = 0;
    }
    // A cancel is the user's, not the line's: it is not logged as a failure.
    if (result < 0 && result != -1) m_program.Errors().AddCommError(result, status, "%s %d", kTag, __LINE__);
    return result;
}

std::optional<int> CTorVikPro::TransferOnce(const std::string& command0, const std::string& name,
                                            const CTestTypeInfo& type, int& status, bool& answered)
{
    CNoProgress none;
    IProgress& progress = m_ctx.progress ? *m_ctx.progress : none;
    std::string command = command0;
    const int sent = m_pLink->SendCommand(command, status);
    if (!IsSent(sent, command)) return SendFailure(sent);
    progress.SetMessage(FormatInserts(m_program.String(ids::kTransferringListedTest),
                                      {name, FormatInt(m_nCurrentTest + 1),
                                       FormatInt(static_cast<long long>(m_arrCatalogNames.size()))}));

    MemoryFile reply;
    const int received = m_pLink->ReceiveBlock(reply, status, kSettleMs, ITesterLink::kReplyBound);
    if (received < 0) return received;
    // No answer is no test: taken as one, the upload would end as a success without it.
    answered = received > 0;
    if (!answered) return std::nullopt;
    // A test's reply is a few hundred bytes: one that fills the whole bound is a tester that
    // keeps sending, which another send would only wait out again.
    if (static_cast<std::size_t>(received) >= ITesterLink::kReplyBound) return comm::kEndlessReply;

    // The reply's lines by their index: an autotest's run from line 0 in order; a single
    // measurement's line is followed by the cable line (12), and nothing after that is read.
    const torvik::ParseContext ctx = NewParseContext();
    int index = type.m_nFirstLine;
    bool anyLine = false;
    std::string line;
    reply.pos = 0;
    while (reply.pos < reply.data.size() && ReadUntil(line, reply, '\n') > 0) {
        TrimString(line);
        if (!line.empty()) {
            anyLine = true;
            if (torvik::ParseLine(line, index, ctx, m_Parsed) != 0) return std::nullopt;
        }
        ++index;
        if (type.m_nFirstLine > 0) {
            if (index >= 13 && index <= 20) break;
            index = 12;
        }
    }
    // Blank lines only: the tester sent no test.
    if (!anyLine) return 0;

    CompleteTest(name, type);
    if (progress.CheckCancel()) return -1;
    m_Test[test_el::kParent] = m_strJobKey;
    // Only a test whose row was written counts: one found stored at write time is no upload.
    const int stored = SaveTest();
    if (stored == 0) ++m_nTransferred;
    m_nRetry = 0;
    ++m_nCurrentTest;
    return stored;
}

void CTorVikPro::CompleteTest(const std::string& name, const CTestTypeInfo& type)
{
    const std::size_t k = static_cast<std::size_t>(std::max(m_nCurrentTest, 0));
    auto listed = [k](const std::vector<std::string>& list) { return k < list.size() ? list[k] : std::string(); };
    m_Test[test_el::kFrom] = name;
    m_Test[test_el::kType] = type.m_strCode;
    m_Test[test_el::kStatus] = "C";
    m_Test[test_el::kResult] = listed(m_arrCatalogStatus);
    m_Test[test_el::kNESerialNo] = m_strTesterId;
    m_Test[test_el::kFESerialNo] = m_strTesterId;
    m_Test[test_el::kTestTime] = listed(m_arrCatalogTimes);
    m_Test[test_el::kTestDate] = listed(m_arrCatalogDates);
    m_Test[test_el::kTesterType] = "L";
    m_Test[test_el::kModelNum] = m_program.String(ids::kNotAvailable).substr(0, 4);
    m_Test[test_el::kModel] = m_strModelName;
    for (std::size_t i = 0; i < 4; ++i) m_Test[test_el::kNVP0 + i] = m_Cable[cable_el::kNvp1 + i];
}

void CTorVikPro::EndSession()
{
    m_pLink->Pause(kLocalWaitMs);
    std::string command = "LOCAL";
    int status = 0;
    const int sent = m_pLink->SendCommand(command, status);
    if (!IsSent(sent, command)) m_program.Errors().AddCommError(SendFailure(sent), status, "%s %d", kTag, __LINE__);
}
