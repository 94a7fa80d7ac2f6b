#include "tester/TesterCommands.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/SerialSettings.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Durability.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/IProfileWriter.h"
#include "seams/IProgress.h"
#include "seams/IUserInterface.h"
#include "tester/ITesterWindows.h"
#include "tester/IdentifyFailure.h"
#include "tester/PortInUse.h"
#include "tester/PortText.h"
#include "tester/SerialDriver.h"
#include "tester/TesterFailure.h"
#include "tester/quorvex/Quorvex.h"

namespace {

// Identification's rate when none is saved.
constexpr long kDefaultBaud = 57600;

// The wait cursor for the life of the scope.
class WaitCursor {
public:
    explicit WaitCursor(ITesterWindows& windows) : m_windows(windows) { m_windows.BeginWaitCursor(); }
    ~WaitCursor() { m_windows.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    ITesterWindows& m_windows;
};

bool IsQuorvex(int model)
{
    return model >= model::kQX2426 && model <= model::kQX2731;
}

// The port dialog's entries: the ports of the last scan with their devices, and the saved
// port, when its device is not among them, shown as not there rather than replaced: missing,
// or no serial device when something else is at its path.
std::vector<PortEntry> PortEntries(const CSerialDriver& serial, const std::string& saved)
{
    std::vector<PortEntry> entries = PresentPortEntries(serial);
    if (std::optional<int> port = PortIndexOf(saved); port && !serial.IsPortAvailable(*port)) {
        std::optional<PortRefusal> why = serial.WhyRefused(*port);
        const PortState state =
            why && why->cause == PortRefusalCause::NotSerial ? PortState::NotSerial : PortState::Missing;
        auto at = std::find_if(entries.begin(), entries.end(), [&](const PortEntry& e) { return e.port > *port; });
        entries.insert(at, {*port, serial.DevicePath(*port), {}, state});
    }
    return entries;
}

}  // namespace

CTesterCommands::CTesterCommands(IProgramServices& program, CSerialDriver& serial, CQuorvex& instrument,
                                 SerialSettings& settings, IProfileWriter& profile, ITesterWindows& windows,
                                 std::function<Status()> syncStored)
    : m_program(program), m_serial(serial), m_instrument(instrument), m_settings(settings), m_profile(profile),
      m_windows(windows), m_syncStored(syncStored ? std::move(syncStored) : [] { return durability::SyncListed(); })
{
}

bool CTesterCommands::WhileWaiting()
{
    return m_windows.PumpWhileWaiting();
}

void CTesterCommands::ShowNotFound(StringId title, const std::string& why)
{
    const std::string text = why.empty() ? m_program.String(ids::kNoUploadableTester) : why;
    // What the identification pushed (a port that would not open, a hang-up) goes to the log
    // with the box, not into it, nor onto the next failure's.
    if (m_program.Errors().IsEmpty()) (void)ShowMessage(m_program.UserInterface(), text, mb::kOk, m_program.String(title));
    else m_program.Errors().ReportInWords(mb::kOk, text, m_program.String(title));
}

void CTesterCommands::LookAgainIfMissing(int port)
{
    if (!m_serial.IsPortAvailable(port)) m_serial.ScanPorts();
}

void CTesterCommands::ShowIdentity(const TesterIdentity& identity, const std::string& baud, const std::string& port)
{
    m_windows.ShowTesterId({identity.modelName, identity.testerId, identity.serialNumber, port, baud});
}

void CTesterCommands::OnSerialPort()
{
    // Devices plugged in or out since the last look are seen as they are now.
    m_serial.ScanPorts();
    PortDialogRequest request;
    request.ports = PortEntries(m_serial, m_settings.m_strPort);
    request.baudRates = m_serial.m_BaudRates;
    // With none chosen, the port an upload would take now is the one offered.
    const std::optional<int> inUse = PortInUse(m_settings.m_strPort, m_serial);
    request.initial = {m_settings.m_strBaud, m_settings.m_strPort.empty() && inUse ? PortText(*inUse) : m_settings.m_strPort};
    request.identify = [this](const PortChoice& choice) { ShowTesterId(choice.baud, choice.port); };
    request.modemTest = [this](const PortChoice& choice) { return TestModem(choice.baud, choice.port); };
    std::optional<PortChoice> chosen = m_windows.RunSerialPortDialog(request);
    if (!chosen) return;
    TrimString(chosen->baud);
    TrimString(chosen->port);
    m_settings.m_strBaud = chosen->baud;
    m_settings.m_strPort = chosen->port;
    m_profile.WriteProfileString(kSerialSection, "Baud", chosen->baud);
    m_profile.WriteProfileString(kSerialSection, "Port", chosen->port);
    RememberPortDevice(m_profile, m_serial, chosen->port);
}

void CTesterCommands::OnFindTester()
{
    m_serial.ScanPorts();
    const std::vector<int> ports = m_serial.m_Ports;
    const std::vector<long>& rates = m_serial.m_BaudRates;
    IProgress* progress = m_windows.CreateProgressDialog(ids::kFindTesterTitle);
    if (progress) {
        progress->SetRange(0, static_cast<long long>(ports.size() * rates.size()));
        progress->SetStep(1);
    }

    TesterIdentity identity;
    std::optional<PortChoice> found;
    // Why ports would not open: a search that finds nothing says so, for each such port.
    std::vector<std::string> refusals;
    {
        // The waits on the line answer to the progress window: Cancel ends the attempt running.
        CScopedMessagePump pump(m_serial, [this, progress] { return progress ? progress->CheckCancel() : WhileWaiting(); });
        bool stop = false;
        for (auto port = ports.begin(); port != ports.end() && !stop; ++port) {
            // The fastest rate first: a tester left at its default answers there.
            for (auto rate = rates.rbegin(); rate != rates.rend() && !stop; ++rate) {
                if (progress) {
                    const std::string text = m_program.String(ids::kFindTesterAttempt);
                    progress->SetMessage(FormatInserts(text, {FormatInt(*port + 1), FormatInt(*rate)}));
                }
                identity = {};
                const int model = IdentifyAt(*rate, *port, identity);
                if (progress) progress->StepIt();
                if (model > 0) {
                    found = PortChoice{FormatInt(*rate), PortText(*port)};
                    stop = true;
                } else if (progress && progress->CheckCancel()) {
                    stop = true;
                } else if (std::optional<std::string> why = PortRefusedText(m_program, m_serial, *port)) {
                    // A port that would not open is refused alike at every rate.
                    refusals.push_back(*why);
                    break;
                } else if (m_serial.LineEnded() != 0) {
                    // A tester that hung up or floods answers at no other rate either.
                    refusals.push_back(IdentifyFailureText(m_program, m_serial, *port, *rate));
                    break;
                }
            }
        }
    }
    m_windows.DestroyProgressDialog();

    if (!found) {
        std::string text = m_program.String(ids::kNoUploadableTester);
        for (const std::string& why : refusals) text += "\n\n" + why;
        return ShowNotFound(ids::kFindTesterTitle, text);
    }
    // Kept for the next identification; the settings file has them at exit, with the device.
    m_settings.m_strPort = found->port;
    m_settings.m_strBaud = found->baud;
    RememberPortDevice(m_profile, m_serial, found->port);
    ShowIdentity(identity, found->baud, found->port);
}

int CTesterCommands::IdentifyTester(const std::string& baud, const std::string& port, TesterIdentity& identity)
{
    const long rate = baud.empty() ? kDefaultBaud : static_cast<long>(ParseIntLoose(baud));
    // None chosen: whatever is plugged in now.
    if (port.empty()) m_serial.ScanPorts();
    const std::optional<int> index = PortInUse(port, m_serial);
    if (!index) {
        identity = {};
        if (port.empty()) identity.failure = m_program.String(ids::kNoSerialPortThere);
        return model::kNone;
    }
    LookAgainIfMissing(*index);
    if (IdentifyAt(rate, *index, identity) == model::kNone)
        identity.failure = IdentifyFailureText(m_program, m_serial, *index, rate);
    return identity.model;
}

int CTesterCommands::IdentifyAt(long baud, int port, TesterIdentity& identity)
{
    identity = {};
    identity.model = m_instrument.Identify(baud, port, identity.modelName, identity.testerId, identity.serialNumber,
                                           identity.version);
    return identity.model;
}

void CTesterCommands::ShowTesterId(const std::string& baud, const std::string& port)
{
    TesterIdentity identity;
    {
        WaitCursor wait(m_windows);
        CScopedMessagePump pump(m_serial, [this] { return WhileWaiting(); });
        IdentifyTester(baud, port, identity);
    }
    if (identity.model <= 0) return ShowNotFound(ids::kIdentifyTitle, identity.failure);
    ShowIdentity(identity, baud, port);
}

std::optional<bool> CTesterCommands::TestModem(const std::string& baud, const std::string& port)
{
    std::optional<std::string> refused;
    {
        WaitCursor wait(m_windows);
        CScopedMessagePump pump(m_serial, [this] { return WhileWaiting(); });
        std::optional<int> index = PortIndexOf(port);
        if (!index) return false;
        LookAgainIfMissing(*index);
        if (m_serial.IsPortAvailable(*index) && m_serial.OpenPort(*index) == 0) return ModemAnswers(baud);
        refused = PortRefusedText(m_program, m_serial, *index);
    }
    if (!refused) return false;
    (void)ShowMessage(m_program.UserInterface(), *refused, mb::kOk, m_program.String(ids::kModemTestTitle));
    return std::nullopt;
}

bool CTesterCommands::ModemAnswers(const std::string& baud)
{
    // An identification before may have left the port at hardware handshake; the answer
    // must not depend on which button was pressed first.
    if (m_serial.SetHandshake(0, 0) != 0) return false;
    if (m_serial.SetDataFormat(static_cast<long>(ParseIntLoose(baud)), 'N', 8, 1) != 0) return false;
    std::string command = "AT\r";
    std::uint16_t status = 0;
    if (m_serial.SendCommandUnchecked(command, status) != static_cast<int>(command.size())) return false;
    std::string reply;
    if (m_serial.ReadReply(reply, status) <= 0) return false;
    return reply.find("0\r") != std::string::npos || reply.find("OK\r") != std::string::npos;
}

void CTesterCommands::TesterMemoryCommand(bool erase)
{
    if (erase && ShowMessage(m_program.UserInterface(), m_program.String(ids::kEraseTesterQuestion), mb::kOkCancel,
                             m_program.String(ids::kEraseTesterTitle)) != mb::kIdOk)
        return;
    // The tests uploaded are safe from a power cut before their only other copy goes.
    if (erase) {
        if (Status synced = m_syncStored(); !synced.ok()) {
            m_program.Errors().AddDetail(ids::kWriteFailed, synced.message());
            m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kWriteFailed));
            return;
        }
    }

    enum class Outcome { Done, Failed, NoQuorvex, NoWindow };
    Outcome outcome = Outcome::Done;
    TesterIdentity identity;
    {
        WaitCursor wait(m_windows);
        std::unique_ptr<IProgress> progress =
            m_windows.MakeProgressDialog(erase ? ids::kEraseTesterTitle : ids::kPackTesterTitle);
        if (!progress) {
            outcome = Outcome::NoWindow;
        } else {
            progress->SetRange(0, 2);
            progress->SetStep(1);
            // The waits answer to this command's own window, so no other command runs meanwhile.
            CScopedMessagePump pump(m_serial, [p = progress.get()] { return p->CheckCancel(); });
            if (!IsQuorvex(IdentifyTester(m_settings.m_strBaud, m_settings.m_strPort, identity))) {
                outcome = Outcome::NoQuorvex;
            } else {
                progress->StepIt();
                bool done = false;
                try {
                    done = m_instrument.MemoryCommand(erase);
                } catch (const std::exception&) {
                    done = false;
                }
                progress->StepIt();
                if (!done) outcome = Outcome::Failed;
            }
        }
    }

    switch (outcome) {
    case Outcome::Done:
        break;
    case Outcome::NoQuorvex:
        ShowNotFound(erase ? ids::kEraseTesterTitle : ids::kPackTesterTitle, identity.failure);
        break;
    case Outcome::NoWindow:
        m_program.Errors().Add(ids::kOutOfMemory, "%s %d", "Tessara", __LINE__);
        m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kOutOfMemory));
        break;
    case Outcome::Failed: {
        // The tester did not confirm: its memory may or may not have changed, which the user
        // must know, with what the line did; the codes go to the log.
        const StringId failed = erase ? ids::kEraseTesterFailed : ids::kPackTesterFailed;
        const StringId cause = FailureCause(m_program.Errors());
        m_program.Errors().Add(failed, "%s %d", "Tessara", __LINE__);
        m_program.Errors().ReportInWords(mb::kIconStop, TesterCommandFailureText(m_program, failed, cause),
                                         m_program.String(erase ? ids::kEraseTesterTitle : ids::kPackTesterTitle));
        break;
    }
    }
}
