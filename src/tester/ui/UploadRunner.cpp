#include "tester/ui/UploadRunner.h"

#include <QEvent>
#include <QElapsedTimer>
#include <QWidget>

#include <memory>

#include "core/TessaraDoc.h"
#include "platform/IniProfile.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/SerialDriver.h"
#include "tester/UploadCommand.h"
#include "tester/UploadTesters.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/ui/SerialWindowHooks.h"
#include "tester/ui/UploadDialogs.h"
#include "tester/ui/UploadPicker.h"

namespace {

// Notes that a window was asked to close, for the waits of an upload to end on.
class CCloseWatch : public QObject {
public:
    CCloseWatch(std::shared_ptr<bool> closing, QObject* parent) : QObject(parent), m_closing(std::move(closing)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) *m_closing = true;
        return false;
    }

private:
    std::shared_ptr<bool> m_closing;
};

}  // namespace

SerialDevicePaths LoadSerialDevicePaths(const CIniProfile& profile)
{
    SerialDevicePaths paths = DefaultSerialDevicePaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string name = "COM" + std::to_string(i + 1);
        paths[i] = profile.GetString("SerialPort", name, paths[i]);
    }
    return paths;
}

CUploadRunner::CUploadRunner(const UploadServices& services, CTessaraDoc& doc, IJobRowSource& jobs,
                             const SerialDevicePaths& devices, QWidget* owner)
    : m_doc(doc)
{
    m_serial = std::make_unique<CSerialDriver>(devices);
    m_uploadDoc = std::make_unique<CDocumentUploadTarget>(doc);
    m_testers = std::make_unique<CUploadTesters>(
        *services.serial, services.createProgress, services.destroyProgress,
        [pump = services.pumpWaitingMessages](int ms) {
            // The tester wants a quiet moment; the windows stay alive meanwhile.
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < ms) pump();
        });
    // Every wait on the line lets the windows run, and a request to close the main window
    // (the user's, or SIGTERM's) ends it; the progress window, while up, watches for it itself.
    auto closing = std::make_shared<bool>(false);
    if (owner) {
        m_closeWatch = new CCloseWatch(closing, owner);
        owner->installEventFilter(m_closeWatch);
    }
    m_testers->SetIdlePump([pump = services.pumpWaitingMessages, closing] {
        if (pump) pump();
        return *closing;
    });
    m_hooks = std::make_unique<CSerialWindowHooks>(*m_serial, owner,
                                                   [testers = m_testers.get()] { return testers->PumpForLine(); });
    m_picker = std::make_unique<CUploadPicker>(services.texts, owner);
    m_quorvex = std::make_unique<CQuorvex>(m_uploadDoc.get(), m_serial.get(), services.serial,
                                           InstrumentContext{m_testers->Progress(), m_picker.get(),
                                                             services.cableTypes, nullptr});
    m_testers->SetQuorvex(m_quorvex.get());
    m_dialogs = std::make_unique<CUploadDialogs>(jobs, services.texts, owner);
    m_command = std::make_unique<CUploadCommand>(doc, *m_dialogs, *m_testers);
}

CUploadRunner::~CUploadRunner() { delete m_closeWatch.data(); }

bool CUploadRunner::IsEnabled() const
{
    return CUploadCommand::OnUpdateJobCommand(m_doc.m_pJobTree);
}

void CUploadRunner::OnUpload()
{
    // A tester plugged in since the last upload is found too.
    m_serial->ScanPorts();
    m_command->OnUpload();
    m_serial->ClosePort();
}

void CUploadRunner::AddCommands(CCommandTable& table)
{
    m_uploadCommand = table.Add(
        cmd::kUpload, [this] { return CommandState{IsEnabled(), std::nullopt}; }, [this] { OnUpload(); });
}
