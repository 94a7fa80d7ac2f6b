#include "tester/ui/UploadRunner.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

#include "core/TessaraDoc.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/ImportCommand.h"
#include "tester/SerialDriver.h"
#include "tester/UploadCommand.h"
#include "tester/UploadTesters.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/torvik/TorVikPro.h"
#include "tester/ui/ImportDialogs.h"
#include "tester/ui/SerialWindowHooks.h"
#include "tester/ui/CloseWatch.h"
#include "tester/ui/UploadDialogs.h"
#include "tester/ui/UploadPicker.h"

CUploadRunner::CUploadRunner(const UploadServices& services, CTessaraDoc& doc, IJobRowSource& jobs, QWidget* owner)
    : m_doc(doc), m_serial(*services.serialDriver), m_quorvex(*services.quorvex)
{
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
    if (owner) m_closeWatch = new CCloseWatch(owner);
    m_testers->SetIdlePump([pump = services.pumpWaitingMessages, watch = m_closeWatch] {
        if (pump) pump();
        return watch && watch->Closing();
    });
    m_hooks = std::make_unique<CSerialWindowHooks>(m_serial, owner,
                                                   [testers = m_testers.get()] { return testers->PumpForLine(); });
    m_picker = std::make_unique<CUploadPicker>(services.texts, owner);
    m_quorvex.ServeDocument(m_uploadDoc.get(), m_testers->Progress(), m_picker.get());
    m_testers->SetQuorvex(&m_quorvex);
    m_testers->SetProfile(services.profile);
    m_dialogs = std::make_unique<CUploadDialogs>(jobs, services.texts, owner);
    m_command = std::make_unique<CUploadCommand>(services.program, doc, *m_dialogs, *m_testers);

    // An import talks to no tester: its TORVIK PRO drivers have no line, and the QUORVEX
    // driver reads the files' identification lines without asking the port.
    m_importDialogs = std::make_unique<CImportDialogs>(doc, services.pickers, services.texts, owner);
    m_import = std::make_unique<CImportCommand>(
        services.program, doc, *m_uploadDoc, *m_importDialogs, &m_quorvex,
        [this, &program = services.program]() -> std::unique_ptr<CInstrument> {
            InstrumentContext context;
            context.cableTypes = m_quorvex.Context().cableTypes;
            context.columnNames = m_quorvex.Context().columnNames;
            return std::make_unique<CTorVikPro>(program, m_uploadDoc.get(), nullptr, nullptr, context);
        },
        &m_hooks->Animation());
}

CUploadRunner::~CUploadRunner()
{
    m_quorvex.ServeDocument(nullptr, nullptr, nullptr);
    delete m_closeWatch.data();
}

bool CUploadRunner::IsEnabled() const
{
    return CUploadCommand::OnUpdateJobCommand(m_doc.Views().JobTree());
}

void CUploadRunner::OnUpload()
{
    // A tester plugged in since the last upload is found too.
    m_serial.ScanPorts();
    m_command->OnUpload();
    m_serial.ClosePort();
}

void CUploadRunner::OnImport()
{
    m_import->OnImport();
}

void CUploadRunner::AddCommands(CCommandTable& table)
{
    m_importCommand = table.Add(
        cmd::kImport, [this] { return CommandState{IsEnabled(), std::nullopt}; }, [this] { OnImport(); });
    m_uploadCommand = table.Add(
        cmd::kUpload, [this] { return CommandState{IsEnabled(), std::nullopt}; }, [this] { OnUpload(); });
}
