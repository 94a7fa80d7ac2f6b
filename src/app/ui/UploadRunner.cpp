/*
 * Reads the serial device paths from the profile, then builds the upload chain in dependency
 * order. First come the serial driver and the document target, then the testers with callbacks
 * into the application, then the picker. The Quorvex instrument is built over these, followed by
 * the dialogs and the upload command. OnUpload rescans the ports, runs the command, then closes
 * the port.
 */
#include "app/ui/UploadRunner.h"

#include <QElapsedTimer>

#include "app/TessaraApp.h"
#include "app/TessaraDoc.h"
#include "app/UploadCommand.h"
#include "tester/DocumentUploadTarget.h"
#include "app/UploadTesters.h"
#include "platform/IniProfile.h"
#include "tester/Quorvex.h"
#include "tester/SerialDriver.h"
#include "tester/ui/UploadDialogs.h"
#include "tester/ui/UploadPicker.h"

SerialDevicePaths LoadSerialDevicePaths(const CIniProfile& profile)
{
    SerialDevicePaths paths = DefaultSerialDevicePaths();
    // Each key is "COM" plus the 1-based index in section "SerialPort", and a missing key keeps
    // the default path. Example: index 0 reads key "COM1".
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string name = "COM" + std::to_string(i + 1);
        paths[i] = profile.GetString("SerialPort", name, paths[i]);
    }
    return paths;
}

CUploadRunner::CUploadRunner(CTessaraApp& app, CTessaraDoc& doc, IJobRowSource& jobs, const SerialDevicePaths& devices,
                             QWidget* owner)
    : m_doc(doc)
{
    const CLanguageFile* texts = app.Language().File();
    m_serial = std::make_unique<CSerialDriver>(devices);
    m_uploadDoc = std::make_unique<CDocumentUploadTarget>(doc);
    // The progress callback yields null when the application cannot create the progress dialog.
    // The lambdas capture the application by reference, so they must not outlive it.
    m_testers = std::make_unique<CUploadTesters>(
        app.Settings(),
        [&app](std::uint32_t caption) { return app.CreateProgressDialog(caption) ? app.GetProgressDialog() : nullptr; },
        [&app] { app.DestroyProgressDialog(); },
        [&app](int ms) {
            // The tester wants a quiet moment; the windows stay alive meanwhile.
            QElapsedTimer timer;
            // Loops until ms milliseconds have passed, pumping waiting messages on every pass
            // rather than sleeping.
            timer.start();
            while (timer.elapsed() < ms) app.PumpWaitingMessages();
        });
    m_picker = std::make_unique<CUploadPicker>(texts, owner);
    // Built after m_testers so that Progress() exists. It is then handed back through SetQuorvex,
    // because the testers were created first.
    m_quorvex = std::make_unique<CQuorvex>(m_uploadDoc.get(), m_serial.get(), &app.Settings(),
                                           InstrumentContext{m_testers->Progress(), m_picker.get(),
                                                             &app.CableTypes(), nullptr});
    m_testers->SetQuorvex(m_quorvex.get());
    m_dialogs = std::make_unique<CUploadDialogs>(jobs, texts, owner);
    // Holds the dialogs and testers by reference, so it depends on the members built above.
    m_command = std::make_unique<CUploadCommand>(doc, *m_dialogs, *m_testers);
}

CUploadRunner::~CUploadRunner() = default;

bool CUploadRunner::IsEnabled() const
{
    // The command's enabled state follows the document's tree pane, as judged by
    // OnUpdateJobCommand.
    return CUploadCommand::OnUpdateJobCommand(m_doc.m_pTreePane);
}

void CUploadRunner::OnUpload()
{
    // A tester plugged in since the last upload is found too.
    m_serial->ScanPorts();
    m_command->OnUpload();
    // The port is closed after every upload, whatever the command did.
    m_serial->ClosePort();
}
