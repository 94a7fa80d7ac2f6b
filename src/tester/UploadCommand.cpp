#include "tester/UploadCommand.h"

#include <exception>

#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "platform/TextFormat.h"
#include "seams/IUploadDialogs.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {

constexpr const char* kSource = "TessaraDoc";
// A TORVIK PRO tester wants a moment after its session opens before it answers.
constexpr int kTorVikProSettleMs = 2500;

bool IsUploadable(int model)
{
    return model >= model::kQX2426 && model <= model::kTorVikPro;
}

// Runs one driver operation; an exception that escapes it is logged and the road goes on.
template <typename Op>
void Guarded(Op op)
{
    try {
        op();
    } catch (const std::exception&) {
        theGlobals.m_ErrorList.Add(ids::kUploadDriverException, "%s %d", kSource, __LINE__);
    }
}

}  // namespace

CUploadCommand::CUploadCommand(CTessaraDoc& doc, IUploadDialogs& dialogs, IUploadTesters& testers)
    : m_doc(doc), m_dialogs(dialogs), m_testers(testers)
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
    if (!OnUpdateJobCommand(m_doc.m_pJobTree)) return;
    std::string currentKey;
    if (m_doc.GetCurrentJobKey(currentKey) && m_doc.GetJobType(currentKey) == "T") return;

    const std::optional<UploadRequest> request = m_dialogs.ShowUploadDialog(currentKey);
    // OK with no job chosen gives nowhere to store the tests: the same as Cancel.
    if (!request || request->job.key.empty()) return;
    m_dialogs.SetWaitCursor(true);

    const JobChoice& receiving = request->job;
    const UploadMode mode = static_cast<UploadMode>(request->mode);
    if (m_doc.GetJobType(receiving.key) != "T") {
        TesterIdentity identity;
        const int model = m_testers.IdentifyTester(identity);
        if (!IsUploadable(model)) {
            m_dialogs.SetWaitCursor(false);
            if (IUserInterface* ui = theGlobals.m_pUserInterface)
                ui->MessageBox(theGlobals.String(ids::kNoUploadableTester), theGlobals.String(ids::kNoUploadableTesterTitle),
                               mb::kOk);
        } else if (IsImageUploadFirmware(identity.version, model)) {
            if (m_testers.HasImageUpload())
                UploadByImage(receiving, identity.testerId, mode);
            else
                Inform(ids::kImageUploadUnavailable, identity.version);
        } else if (model == model::kTorVikPro && !m_testers.HasTorVikProUpload()) {
            Inform(ids::kTorVikProUploadUnavailable, identity.modelName);
        } else {
            UploadByCommands(receiving, model, mode);
        }
    }

    m_doc.ReopenTables();
    m_dialogs.SetWaitCursor(false);
}

bool CUploadCommand::IsImageUploadFirmware(const std::string& version, int model)
{
    const char* needed = nullptr;
    if (model == model::kQX2426 || model == model::kQX2479)
        needed = "1.300";
    else if (model == model::kQX2731)
        needed = "2.100";
    else
        return false;
    // The firmware number runs from the version text's first digit to the first blank; a
    // text without a blank carries no number.
    const std::size_t blank = version.find(' ');
    const std::size_t digit = version.find_first_of("0123456789");
    std::string number;
    if (blank != std::string::npos && digit != std::string::npos && digit < blank)
        number = version.substr(digit, blank - digit);
    return number.compare(needed) >= 0;
}

int CUploadCommand::UploadByCommands(const JobChoice& receiving, int model, UploadMode mode)
{
    m_doc.SetUploadJob(receiving.key, receiving.name);
    m_testers.CreateProgressDialog(ids::kUploadProgressTitle);
    int count = 0;
    bool unrecognised = false;

    if (model >= model::kQX2426 && model <= model::kQX2731) {
        IUploadDriver* driver = m_testers.GetQuorvex();
        if (driver) {
            Guarded([&] {
                driver->BeginSession();
                count = driver->ReadMemory(mode);
                if (count > 0) {
                    m_dialogs.SetWaitCursor(false);
                    count = driver->TransferAll(receiving, mode);
                    m_dialogs.SetWaitCursor(true);
                    driver->EndSession();
                    unrecognised = driver->UnrecognisedType();
                }
            });
        }
    } else if (model == model::kTorVikPro) {
        std::unique_ptr<IUploadDriver> driver = m_testers.MakeTorVikPro();
        if (driver) {
            Guarded([&] {
                driver->BeginSession();
                m_testers.Wait(kTorVikProSettleMs);
                count = driver->ReadMemory(mode);
                if (count > 0) {
                    m_dialogs.SetWaitCursor(false);
                    count = driver->TransferAll(receiving, mode);
                }
            });
            Guarded([&] {
                m_dialogs.SetWaitCursor(true);
                driver->EndSession();
                unrecognised = driver->UnrecognisedType();
            });
        }
    }

    if (IJobTreeState* tree = m_doc.m_pJobTree) {
        tree->SelectAll(false);
        tree->SelectUploadNode();
    }
    ShowOutcome(count);
    m_testers.DestroyProgressDialog();
    if (count > 0 && unrecognised) Inform(ids::kUnknownTestTypesListed);
    return count;
}

int CUploadCommand::UploadByImage(const JobChoice& receiving, const std::string& testerId, UploadMode mode)
{
    int count = 0;
    Guarded([&] { count = m_testers.UploadImage(receiving, testerId, mode); });
    ShowOutcome(count);
    return count;
}

void CUploadCommand::ShowOutcome(int count)
{
    std::string currentKey;
    if (m_doc.GetCurrentJobKey(currentKey) && m_doc.JobHasTests(currentKey))
        m_doc.UpdateCurrentNodePicture(true);
    m_doc.RefreshGrid();
    m_doc.StampLastModified();
    // Qt keeps a wait cursor over message boxes too: take it off before telling the outcome.
    m_dialogs.SetWaitCursor(false);
    ReportCount(count);
}

void CUploadCommand::ReportCount(int count)
{
    if (count < 0)
        Inform(ids::kUploadFailed);
    else if (count == 0)
        Inform(ids::kNothingUploaded);
}

void CUploadCommand::Inform(std::uint32_t stringId, const std::string& insert)
{
    m_dialogs.SetWaitCursor(false);
    if (IUserInterface* ui = theGlobals.m_pUserInterface)
        ui->MessageBox(FormatInserts(theGlobals.String(stringId), {insert}), "", mb::kOk | mb::kIconInformation);
}
