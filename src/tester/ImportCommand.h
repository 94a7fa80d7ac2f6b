// The document's import command: the folder and the job from the import dialog, then one
// import of the folder's record files into that job, with the tree rebuilt and the tables
// reopened afterwards. It is enabled as the upload command is.
#pragma once
#include <functional>
#include <memory>

class CInstrument;
class CQuorvex;
class CTessaraDoc;
class IBusyAnimation;
class IImportDialog;
class IProgramServices;
class IUploadDocument;

class CImportCommand {
public:
    // `target` stores into `doc`; `quorvex` is the application's driver, borrowed for the
    // QUORVEX files; `makeTorVikPro` makes a driver for one TORVIK PRO file. The animation
    // may be null.
    CImportCommand(IProgramServices& program, CTessaraDoc& doc, IUploadDocument& target, IImportDialog& dialog,
                   CQuorvex* quorvex, std::function<std::unique_ptr<CInstrument>()> makeTorVikPro,
                   IBusyAnimation* animation);

    void OnImport();

private:
    IProgramServices& m_program;
    CTessaraDoc& m_doc;
    IUploadDocument& m_target;
    IImportDialog& m_dialog;
    CQuorvex* m_pQuorvex;
    std::function<std::unique_ptr<CInstrument>()> m_makeTorVikPro;
    IBusyAnimation* m_pAnimation;
};
