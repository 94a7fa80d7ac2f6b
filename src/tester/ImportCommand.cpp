#include "tester/ImportCommand.h"

#include <filesystem>
#include <system_error>

#include "core/TessaraDoc.h"
#include "database/ProgramServices.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "tester/IImportDialog.h"
#include "tester/Instrument.h"
#include "tester/RecordFileImport.h"
#include "tester/UploadCommand.h"

CImportCommand::CImportCommand(IProgramServices& program, CTessaraDoc& doc, IUploadDocument& target,
                               IImportDialog& dialog, CQuorvex* quorvex,
                               std::function<std::unique_ptr<CInstrument>()> makeTorVikPro, IBusyAnimation* animation)
    : m_program(program), m_doc(doc), m_target(target), m_dialog(dialog), m_pQuorvex(quorvex),
      m_makeTorVikPro(std::move(makeTorVikPro)), m_pAnimation(animation)
{
}

void CImportCommand::OnImport()
{
    // The menu is disabled there already; a shortcut must not get round it.
    if (!CUploadCommand::OnUpdateJobCommand(m_doc.Views().JobTree())) return;
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    const std::optional<ImportRequest> request = m_dialog.ShowImportDialog(ec ? std::string() : current.string());
    if (!request || request->job.key.empty()) return;

    // The whole import is one command: the tests it stored reach the disk together.
    CTessaraDoc::CCommand import(m_doc);
    RecordFileImportServices services;
    services.program = &m_program;
    services.document = &m_target;
    services.quorvex = m_pQuorvex;
    services.makeTorVikPro = m_makeTorVikPro;
    services.animation = m_pAnimation;
    services.refresh = [this, &import](const std::string& jobKey) {
        const bool written = import.Done();
        if (!written) m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kWriteFailed));
        // Closing and opening writes everything to disk, and takes out what the disk refused.
        if (!m_doc.ReopenTablesUntilOpen(!written)) return;
        m_doc.Views().RebuildTree();
        m_doc.Upload().SelectJobNode(jobKey, true);
    };
    CRecordFileImport files(services, request->folder, request->job);
    files.Run();
}
