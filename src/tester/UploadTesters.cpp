/*
 * Stands between the upload command and the application's QUORVEX driver: it identifies the tester
 * on the saved port and baud, builds a driver for each road through the driver table, and routes
 * progress calls to whichever window the running upload has raised. Drivers are given
 * CSharedProgress once, through Progress(); CreateProgressDialog points it at a new window and
 * DestroyProgressDialog clears that target, so each upload reaches its own window. CLentDriver
 * forwards every call to the application's driver without owning it. CImageRoadDriver hooks the
 * progress callbacks into the QUORVEX driver for one TransferAll only. IdentifyTester may write
 * the baud and port back into the shared settings.
 */
#include "tester/UploadTesters.h"

#include <optional>

#include "core/SerialSettings.h"
#include "platform/Numbers.h"
#include "seams/StringIds.h"
#include "tester/DriverTable.h"
#include "tester/IdentifyFailure.h"
#include "tester/PortInUse.h"
#include "tester/PortText.h"
#include "tester/SerialDriver.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/torvik/TorVikPro.h"

void CSharedProgress::SetRange(long long lower, long long upper)
{
    if (m_pTarget) m_pTarget->SetRange(lower, upper);
}
void CSharedProgress::SetStep(long long step)
{
    if (m_pTarget) m_pTarget->SetStep(step);
}
void CSharedProgress::StepIt()
{
    if (m_pTarget) m_pTarget->StepIt();
}
void CSharedProgress::SetPos(long long pos)
{
    if (m_pTarget) m_pTarget->SetPos(pos);
}
void CSharedProgress::SetMessage(const std::string& text)
{
    if (m_pTarget) m_pTarget->SetMessage(text);
}
void CSharedProgress::LoadMessage(std::uint32_t stringId)
{
    if (m_pTarget) m_pTarget->LoadMessage(stringId);
}
bool CSharedProgress::CheckCancel()
{
    // With no window up the answer is false, so a driver polling between uploads never sees a
    // cancel.
    return m_pTarget && m_pTarget->CheckCancel();
}
std::string CSharedProgress::GetCaption() const
{
    return m_pTarget ? m_pTarget->GetCaption() : std::string();
}
void CSharedProgress::SetCaption(const std::string& text)
{
    if (m_pTarget) m_pTarget->SetCaption(text);
}

namespace {

// The application's driver lent to one upload: it stays the application's.
class CLentDriver : public IUploadDriver {
public:
    explicit CLentDriver(IUploadDriver& driver) : m_driver(driver) {}
    UploadSession Session() const override { return m_driver.Session(); }
    void BeginSession() override { m_driver.BeginSession(); }
    int ReadMemory(UploadMode mode) override { return m_driver.ReadMemory(mode); }
    int TransferAll(const JobChoice& receiving, UploadMode mode) override { return m_driver.TransferAll(receiving, mode); }
    void EndSession() override { m_driver.EndSession(); }
    bool UnrecognisedType() const override { return m_driver.UnrecognisedType(); }
    int StoredCount() const override { return m_driver.StoredCount(); }

private:
    IUploadDriver& m_driver;
};

// The memory-image road over the application's QUORVEX driver: the whole upload is one call,
// for which the driver is given the shared progress window.
class CImageRoadDriver : public IUploadDriver {
public:
    CImageRoadDriver(CQuorvex& quorvex, IUploadTesters& testers, std::string testerId)
        : m_quorvex(quorvex), m_testers(testers), m_testerId(std::move(testerId))
    {
    }
    // byImage tells the command to skip the listing, which is why BeginSession, ReadMemory and
    // EndSession do nothing here.
    UploadSession Session() const override { return {.byImage = true}; }
    void BeginSession() override {}
    int ReadMemory(UploadMode) override { return 0; }
    int TransferAll(const JobChoice& receiving, UploadMode mode) override
    {
        ImageUploadPlaces& places = m_quorvex.m_imagePlaces;
        places.openProgress = [this](std::uint32_t caption) { m_testers.CreateProgressDialog(caption); };
        places.closeProgress = [this] { m_testers.DestroyProgressDialog(); };
        // The QUORVEX driver outlives this one: it keeps no way back once the upload ends.
        struct Unhook {
            ImageUploadPlaces& places;
            // The destructor clears both callbacks on every way out of TransferAll, an exception
            // from UploadImage included, because the lambdas capture this driver while the QUORVEX
            // driver lives on.
            ~Unhook() { places.openProgress = nullptr, places.closeProgress = nullptr; }
        } unhook{places};
        return m_quorvex.UploadImage(receiving, m_testerId, mode);
    }
    void EndSession() override {}
    bool UnrecognisedType() const override { return false; }
    // The count comes from the QUORVEX driver, since the image road stores through it.
    int StoredCount() const override { return m_quorvex.StoredCount(); }

private:
    CQuorvex& m_quorvex;
    IUploadTesters& m_testers;
    std::string m_testerId;
};

}  // namespace

CUploadTesters::CUploadTesters(SerialSettings& settings, ProgressCreator createProgress,
                               ProgressDestroyer destroyProgress, Waiter wait)
    : m_settings(settings),
      m_createProgress(std::move(createProgress)),
      m_destroyProgress(std::move(destroyProgress)),
      m_wait(std::move(wait))
{
}

CUploadTesters::~CUploadTesters() = default;

int CUploadTesters::IdentifyTester(TesterIdentity& identity)
{
    // Without the QUORVEX driver or its serial driver there is nothing to ask: kNone, and no
    // failure text is set.
    CSerialDriver* serial = m_quorvex ? m_quorvex->GetSerialDriver() : nullptr;
    if (!serial) return model::kNone;
    // An empty baud is filled in and stays in the settings for later uploads.
    if (m_settings.m_strBaud.empty()) m_settings.m_strBaud = "57600";
    // None chosen yet: the first device there now (the command has just looked), never a
    // placeholder the machine may not have.
    const bool chosen = !m_settings.m_strPort.empty();
    // Looked up even when a port was chosen, because the failure text below needs the port number.
    std::optional<int> port = PortInUse(m_settings.m_strPort, *serial);
    if (!chosen) {
        if (!port) {
            identity.failure = m_quorvex->Program().String(ids::kNoSerialPortThere);
            return model::kNone;
        }
        m_settings.m_strPort = PortText(*port);
    }
    identity.model = m_quorvex->IdentifyWithSettings(identity.modelName, identity.testerId, identity.serialNumber,
                                                     identity.version);
    // The failure text is built only when identification failed and PortInUse found a port;
    // otherwise identity.failure is left as it was.
    if (identity.model == model::kNone && port)
        identity.failure = IdentifyFailureText(m_quorvex->Program(), *serial, *port,
                                               static_cast<long>(ParseIntLoose(m_settings.m_strBaud)));
    if (!chosen) {
        // A port a tester answered on is kept, with its device; one where none did is not,
        // so that the next upload looks again.
        if (identity.model == model::kNone)
            m_settings.m_strPort.clear();
        else if (m_profile)
            RememberPortDevice(*m_profile, *serial, m_settings.m_strPort);
    }
    return identity.model;
}

IProgress* CUploadTesters::CreateProgressDialog(std::uint32_t captionId)
{
    // A creator that is unset or returns null leaves the shared window without a target: drivers'
    // calls are then dropped and CheckCancel answers false. The returned pointer is always the
    // shared window, never the one created.
    m_shared.SetTarget(m_createProgress ? m_createProgress(captionId) : nullptr);
    return &m_shared;
}

void CUploadTesters::DestroyProgressDialog()
{
    // The target is cleared before the window is taken down, so a call forwarded afterwards cannot
    // reach a destroyed window.
    m_shared.SetTarget(nullptr);
    if (m_destroyProgress) m_destroyProgress();
}

std::unique_ptr<IUploadDriver> CUploadTesters::DriverFor(const TesterIdentity& identity)
{
    DriverMakers makers;
    // Without the QUORVEX driver the table is asked with no makers filled in.
    if (!m_quorvex) return ::DriverFor(identity, makers);
    // The text road wraps the application's driver, so the unique_ptr the command holds never
    // deletes it.
    makers.quorvexText = [this](const TesterIdentity&) { return std::make_unique<CLentDriver>(*m_quorvex); };
    makers.quorvexImage = [this](const TesterIdentity& tester) {
        // The image road carries the tester id found by identification, and this object so it can
        // open and close the progress window.
        return std::make_unique<CImageRoadDriver>(*m_quorvex, *this, tester.testerId);
    };
    // A TORVIK PRO driver lives for one upload: made from the QUORVEX driver's parts, and
    // knowing the tester as the identification found it.
    makers.torVikPro = [this](const TesterIdentity& tester) {
        auto driver = std::make_unique<CTorVikPro>(m_quorvex->Program(), m_quorvex->m_pDocument,
                                                   m_quorvex->GetSerialDriver(), &m_settings, m_quorvex->Context());
        driver->m_strModelName = tester.modelName;
        driver->m_strTesterId = tester.testerId;
        driver->m_strVersion = tester.version;
        return driver;
    };
    return ::DriverFor(identity, makers);
}

bool CUploadTesters::PumpForLine()
{
    // While a window is up, its cancel check serves as the pump; otherwise the idle pump runs, and
    // the answer is false when none is set.
    if (m_shared.Target()) return m_shared.CheckCancel();
    return m_idlePump && m_idlePump();
}

void CUploadTesters::Wait(int ms)
{
    // With no waiter set, this returns at once without waiting.
    if (m_wait) m_wait(ms);
}
