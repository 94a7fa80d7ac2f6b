#include "app/ui/UploadRunner.h"

#include <QApplication>
#include <QElapsedTimer>

#include "app/AppSettings.h"
#include "app/TessaraDoc.h"
#include "app/UploadCommand.h"
#include "app/UploadDocument.h"
#include "app/UploadTesters.h"
#include "app/ui/ProgressDialog.h"
#include "database/ProgramGlobals.h"
#include "platform/IniProfile.h"
#include "tester/Quorvex.h"
#include "tester/SerialDriver.h"
#include "tester/ui/UploadDialogs.h"
#include "tester/ui/UploadPicker.h"

SerialDevicePaths LoadSerialDevicePaths(const CIniProfile& profile)
{
    SerialDevicePaths paths = DefaultSerialDevicePaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string name = "COM" + std::to_string(i + 1);
        paths[i] = profile.GetString("SerialPort", name, paths[i]);
    }
    return paths;
}

CUploadRunner::CUploadRunner(CTessaraDoc& doc, IJobRowSource& jobs, AppSettings& settings, const CLanguageFile* texts,
                             const SerialDevicePaths& devices, QWidget* owner)
    : m_doc(doc), m_appSettings(settings)
{
    m_serial = std::make_unique<CSerialDriver>(devices);
    m_uploadDoc = std::make_unique<CUploadDocument>(doc);
    m_testers = std::make_unique<CUploadTesters>(
        m_serialSettings,
        [owner](std::uint32_t caption) { return std::make_unique<CProgressDialog>(owner, caption); },
        [](int ms) {
            // The tester wants a quiet moment; the windows stay alive meanwhile.
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
        });
    m_picker = std::make_unique<CUploadPicker>(texts, owner);
    m_quorvex = std::make_unique<CQuorvex>(m_uploadDoc.get(), m_serial.get(), &m_serialSettings,
                                           InstrumentContext{theGlobals.m_pMainFrame, m_testers->Progress(),
                                                             m_picker.get(), nullptr, nullptr});
    m_testers->SetQuorvex(m_quorvex.get());
    m_dialogs = std::make_unique<CUploadDialogs>(jobs, texts, owner);
    m_command = std::make_unique<CUploadCommand>(doc, *m_dialogs, *m_testers);
}

CUploadRunner::~CUploadRunner() = default;

bool CUploadRunner::IsEnabled() const
{
    return CUploadCommand::OnUpdateJobCommand(m_doc.m_pTreePane);
}

void CUploadRunner::OnUpload()
{
    m_serialSettings.m_strBaud = m_appSettings.m_strBaud;
    m_serialSettings.m_strPort = m_appSettings.m_strPort;
    m_serialSettings.m_nModeIn = m_appSettings.m_nModeIn;
    m_serialSettings.m_nModeOut = m_appSettings.m_nModeOut;
    m_serialSettings.m_nDataBits = m_appSettings.m_nDataBits;
    m_serialSettings.m_nStopBits = m_appSettings.m_nStopBits;
    m_serialSettings.m_cParity = m_appSettings.m_cParity;
    m_serial->ScanPorts();
    m_command->OnUpload();
    // The identification writes back the line format that answered; it is saved at exit.
    m_appSettings.m_strBaud = m_serialSettings.m_strBaud;
    m_appSettings.m_strPort = m_serialSettings.m_strPort;
    m_appSettings.m_nModeIn = m_serialSettings.m_nModeIn;
    m_appSettings.m_nModeOut = m_serialSettings.m_nModeOut;
    m_appSettings.m_nDataBits = m_serialSettings.m_nDataBits;
    m_appSettings.m_nStopBits = m_serialSettings.m_nStopBits;
    m_appSettings.m_cParity = m_serialSettings.m_cParity;
    m_serial->ClosePort();
}
