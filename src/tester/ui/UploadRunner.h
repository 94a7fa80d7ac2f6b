// Everything one open database needs to run the upload and import commands from the job window: the
// application's serial driver and QUORVEX driver, borrowed for the database (the driver
// stores through the document with the application's shared progress window), the upload
// dialogs and the pick list, and the command itself.
#pragma once
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"
#include "core/SerialSettings.h"

class CCloseWatch;
class CImportCommand;
class CImportDialogs;
class IPickers;
class IProfileWriter;
class IProgramServices;
class IProgress;
class CQuorvex;
class CSerialDriver;
class CSerialWindowHooks;
class CTessaraDoc;
class CUploadCommand;
class CUploadDialogs;
class CDocumentUploadTarget;
class CUploadPicker;
class CUploadTesters;
class IJobRowSource;
class QWidget;

// What the upload takes from the application, which owns all of it and outlives the runner.
struct UploadServices {
    IProgramServices& program;  // the texts, the error list and the user
    LanguageFileSource texts;  // asked each time a window of the upload opens
    SerialSettings* serial = nullptr;
    // The application's serial driver and tester object, lent to the upload of the open
    // database; neither may be null.
    CSerialDriver* serialDriver = nullptr;
    CQuorvex* quorvex = nullptr;
    // The application's shared progress window: shown with a caption (null when it could not
    // be made), and taken down.
    std::function<IProgress*(std::uint32_t captionId)> createProgress;
    std::function<void()> destroyProgress;
    // Lets the window events that are waiting run.
    std::function<void()> pumpWaitingMessages;
    // The folder picker of the import dialog's Browse; null leaves Browse without effect.
    IPickers* pickers = nullptr;
    // Takes the device of the port an upload keeps; may be null.
    IProfileWriter* profile = nullptr;
};

class CUploadRunner {
public:
    CUploadRunner(const UploadServices& services, CTessaraDoc& doc, IJobRowSource& jobs, QWidget* owner);
    // Gives the QUORVEX driver back: it serves no document any more.
    ~CUploadRunner();
    CUploadRunner(const CUploadRunner&) = delete;
    CUploadRunner& operator=(const CUploadRunner&) = delete;

    // The menu item and toolbar button: a current job outside the wastebasket.
    bool IsEnabled() const;
    void OnUpload();
    // The import of record files: a folder and a job from the import dialog.
    void OnImport();
    // Puts the upload and import commands in the program's table for as long as the runner lives.
    void AddCommands(CCommandTable& table);

private:
    CCommandTable::Registration m_uploadCommand;
    CCommandTable::Registration m_importCommand;
    QPointer<CCloseWatch> m_closeWatch;  // notes a close of the owner for the waits on the line
    CTessaraDoc& m_doc;
    CSerialDriver& m_serial;
    CQuorvex& m_quorvex;
    std::unique_ptr<CDocumentUploadTarget> m_uploadDoc;
    std::unique_ptr<CUploadTesters> m_testers;
    std::unique_ptr<CUploadPicker> m_picker;
    std::unique_ptr<CUploadDialogs> m_dialogs;
    std::unique_ptr<CUploadCommand> m_command;
    std::unique_ptr<CImportDialogs> m_importDialogs;
    std::unique_ptr<CImportCommand> m_import;
    // Last, so that it ends first: the driver lets go of the pump into m_testers and of the
    // animation before either is gone.
    std::unique_ptr<CSerialWindowHooks> m_hooks;
};
