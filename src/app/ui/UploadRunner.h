// Everything one open database needs to run the upload command from the job window: the
// serial driver on the ports the settings name, the QUORVEX driver storing through the
// document with the application's serial settings and shared progress window, the upload
// dialogs and the pick list, and the command itself.
#pragma once
#include <memory>

#include "tester/SerialSettings.h"

class CIniProfile;
class CTessaraApp;
class CLanguageFile;
class CQuorvex;
class CSerialDriver;
class CTessaraDoc;
class CUploadCommand;
class CUploadDialogs;
class CDocumentUploadTarget;
class CUploadPicker;
class CUploadTesters;
class IJobRowSource;
class QWidget;

// The device of each of COM1 to COM4: "SerialPort" entries "COM1".."COM4" of the settings,
// else /dev/ttyS0../dev/ttyS3.
SerialDevicePaths LoadSerialDevicePaths(const CIniProfile& profile);

class CUploadRunner {
public:
    CUploadRunner(CTessaraApp& app, CTessaraDoc& doc, IJobRowSource& jobs, const SerialDevicePaths& devices,
                  QWidget* owner);
    ~CUploadRunner();
    CUploadRunner(const CUploadRunner&) = delete;
    CUploadRunner& operator=(const CUploadRunner&) = delete;

    // The menu item and toolbar button: a current job outside the wastebasket.
    bool IsEnabled() const;
    void OnUpload();

private:
    CTessaraDoc& m_doc;
    std::unique_ptr<CSerialDriver> m_serial;
    std::unique_ptr<CDocumentUploadTarget> m_uploadDoc;
    std::unique_ptr<CUploadTesters> m_testers;
    std::unique_ptr<CUploadPicker> m_picker;
    std::unique_ptr<CQuorvex> m_quorvex;
    std::unique_ptr<CUploadDialogs> m_dialogs;
    std::unique_ptr<CUploadCommand> m_command;
};
