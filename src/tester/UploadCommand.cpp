#include "tester/UploadCommand.h"

#include <exception>

#include "core/TessaraDoc.h"
#include "database/ProgramServices.h"
#include "platform/Durability.h"
#include "platform/TextFormat.h"
#include "seams/IUploadDialogs.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "tester/TesterFailure.h"

namespace {

constexpr const char* kUploadSource = "TessaraDoc";

// Runs one driver operation; an exception that escapes it is logged, the upload counts as
// failed and the road goes on to its end.
template <typename Op>
void Guarded(CErrorList& errors, int& count, Op op)
{
    try {
        op();
    } catch (const std::exception&) {
        errors.Add(ids::kUploadDriverException, "%s %d", kUploadSource, __LINE__);
        count = -1;
    }
}

}  // namespace

CUploadCommand::CUploadCommand(IProgramServices& program, CTessaraDoc& doc, IUploadDialogs& dialogs,
                               IUploadTesters& testers)
    : m_program(program), m_doc(doc), m_dialogs(dialogs), m_testers(testers)
{
}

bool CUploadCommand::OnUpdateJobCommand(const IJobTreeState* tree)
{
    std::string key;
    return tree && tree->GetCurrentJobKey(key) && !tree->IsCurrentInWastebasket();
}

void CUploadCommand::OnUpload()
{
    // The menu is disabled there already; a shortcut must not get round it.
    if (!OnUpdateJobCommand(m_doc.Views().JobTree())) return;
    std::string currentKey;
    if (m_doc.Views().GetCurrentJobKey(currentKey) && m_doc.Jobs().GetJobType(currentKey) == "T") return;

    const std::optional<UploadRequest> request = m_dialogs.ShowUploadDialog(currentKey);
    // OK with no job chosen gives nowhere to store the tests: the same as Cancel.
    if (!request || request->job.key.empty()) return;
    m_dialogs.SetWaitCursor(true);

    CTessaraDoc::CCommand upload(m_doc);
    const JobChoice& receiving = request->job;
    const UploadMode mode = static_cast<UploadMode>(request->mode);
    m_doc.RowWriter().BeginStoring();
    m_doc.Upload().ForgetStoredInto();
    bool written = true;
    if (m_doc.Jobs().GetJobType(receiving.key) != "T") {
        TesterIdentity identity;
        identity.model = m_testers.IdentifyTester(identity);
        const std::unique_ptr<IUploadDriver> driver = m_testers.DriverFor(identity);
        if (!driver) {
            m_dialogs.SetWaitCursor(false);
            const std::string why =
                identity.failure.empty() ? m_program.String(ids::kNoUploadableTester) : identity.failure;
            const std::string caption = m_program.String(ids::kNoUploadableTesterTitle);
            // What the identification pushed (a port that would not open, a hang-up) goes to
            // the log with the box, not into it.
            if (m_program.Errors().IsEmpty()) ShowMessage(m_program.UserInterface(), why, mb::kOk, caption);
            else m_program.Errors().ReportInWords(mb::kOk, why, caption);
        } else if (driver->Session().byImage) {
            written = UploadByImage(receiving, *driver, mode, upload);
        } else {
            written = UploadByCommands(receiving, *driver, mode, upload);
        }
    }

    // Closing and opening writes everything to disk. Where the upload's end could not put it
    // there, the open takes out what the disk did not take whole; the views then show what stands.
    if (m_doc.ReopenTablesUntilOpen(!written) && !written) {
        m_doc.Views().RebuildTree();
        ShowWhatArrived();
    }
    m_dialogs.SetWaitCursor(false);
}

bool CUploadCommand::UploadByCommands(const JobChoice& receiving, IUploadDriver& driver, UploadMode mode,
                                      CTessaraDoc::CCommand& upload)
{
    m_doc.Upload().SetUploadJob(receiving.key);
    m_testers.CreateProgressDialog(ids::kUploadProgressTitle);
    const UploadSession session = driver.Session();
    int count = 0;
    bool unrecognised = false;
    auto end = [&] {
        m_dialogs.SetWaitCursor(true);
        driver.EndSession();
        unrecognised = driver.UnrecognisedType();
    };

    Guarded(m_program.Errors(), count, [&] {
        driver.BeginSession();
        if (session.settleMs > 0) m_testers.Wait(session.settleMs);
        count = driver.ReadMemory(mode);
        if (count > 0) {
            m_dialogs.SetWaitCursor(false);
            count = driver.TransferAll(receiving, mode);
            // A session that ends only after a listing ends with the transfer that completed.
            if (!session.endsEverySession) end();
        }
    });
    if (session.endsEverySession) Guarded(m_program.Errors(), count, end);

    const bool written = ShowOutcome(count, driver.StoredCount(), upload);
    m_testers.DestroyProgressDialog();
    if (count > 0 && unrecognised) Inform(ids::kUnknownTestTypesListed);
    return written;
}

bool CUploadCommand::UploadByImage(const JobChoice& receiving, IUploadDriver& driver, UploadMode mode,
                                   CTessaraDoc::CCommand& upload)
{
    int count = 0;
    Guarded(m_program.Errors(), count, [&] { count = driver.TransferAll(receiving, mode); });
    return ShowOutcome(count, driver.StoredCount(), upload);
}

bool CUploadCommand::ShowOutcome(int count, int stored, CTessaraDoc::CCommand& upload)
{
    // The tests are on the disk before the user hears of them (and may erase the tester).
    const bool durable = upload.Done();
    // Until the tables have been opened again, what the disk refused may still show.
    if (durable) ShowWhatArrived();
    m_doc.StampLastModified();
    // Qt keeps a wait cursor over message boxes too: take it off before telling the outcome.
    m_dialogs.SetWaitCursor(false);
    if (durable)
        ReportCount(count, stored);
    else if (durability::Pending())
        // Some of what the tests were written into is not on the disk: none is whole there.
        m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kUploadNoneWhole));
    else if (count > 0)
        // Stored, and not yet safe: the tester is to keep them until the cause shown is mended.
        m_program.Errors().Report(mb::kIconStop,
                                  FormatInserts(m_program.String(ids::kUploadStoredNotDurable), {std::to_string(count)}));
    else
        m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kUploadFailed));
    return durable;
}

void CUploadCommand::ShowWhatArrived()
{
    // The job the last test went to, selected and shown with its tests in the grid; without
    // one (nothing stored, or its job gone with the tests the disk refused), the receiving job.
    CDocUpload& upload = m_doc.Upload();
    if (IJobTreeState* tree = m_doc.Views().JobTree()) {
        auto select = [tree](const std::string& key) { return !key.empty() && tree->SelectJob(key); };
        tree->SelectAll(false);
        if (!select(upload.LastStoredInto()) && !select(upload.GetUploadJobKey())) tree->SelectUploadNode();
    }
    std::string currentKey;
    if (m_doc.Views().GetCurrentJobKey(currentKey) && m_doc.Jobs().JobHasTests(currentKey))
        m_doc.Views().UpdateCurrentNodePicture(true);
    m_doc.Views().RefreshGrid();
}

void CUploadCommand::ReportCount(int count, int stored)
{
    const std::string caption = m_program.String(ids::kNoUploadableTesterTitle);
    // The table without keys left has had its one message.
    const bool told = m_doc.RowWriter().KeysUsedUp();
    if (!told && count < 0) {
        // One box says it all: the cause the error list holds (a tester that hung up, fell
        // silent or kept sending) in words, the tests stored before it and what to do; the
        // entries go to the log with it. A cancel holds none, and is told with the tests it kept.
        const StringId cause = FailureCause(m_program.Errors());
        const std::string text = UploadFailureText(m_program, cause, stored);
        if (cause != 0) return m_program.Errors().ReportInWords(mb::kIconExclamation, text, caption);
        Inform(text);
    }
    if (!told && count == 0) Inform(ids::kNothingUploaded);
    // What was logged on the way (a name no command can carry) goes to the log with this
    // upload, not with the next failure, whose cause it would pass for.
    if (!m_program.Errors().IsEmpty()) {
        m_program.Errors().WriteLog(caption);
        m_program.Errors().DeleteAll();
    }
}

void CUploadCommand::Inform(const std::string& text)
{
    m_dialogs.SetWaitCursor(false);
    ShowMessage(m_program.UserInterface(), text, mb::kOk | mb::kIconInformation);
}

void CUploadCommand::Inform(std::uint32_t stringId)
{
    Inform(m_program.String(stringId));
}
