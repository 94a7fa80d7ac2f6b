// The document's upload command: the receiving job and the mode from the upload dialog, the
// tester identified on the saved port and baud, the driver the driver table gives for it, and
// afterwards the refreshed tree and grid, the modified stamp, the outcome told to the user
// and the tables closed and reopened (which writes everything to disk).
#pragma once
#include <string>

#include "core/TessaraDoc.h"
#include "tester/IUploadTesters.h"

class IJobTreeState;
class IProgramServices;
class IUploadDialogs;

class CUploadCommand {
public:
    CUploadCommand(IProgramServices& program, CTessaraDoc& doc, IUploadDialogs& dialogs, IUploadTesters& testers);

    // Upload, export and import are enabled while the tree has a current node that is not
    // the wastebasket or inside it.
    static bool OnUpdateJobCommand(const IJobTreeState* tree);

    // The whole upload is one command of the document: the tests it stored reach the disk
    // together, at its done point, before the user hears of them.
    void OnUpload();

private:
    // A text road: the driver lists, then transfers, under the shared progress window; the
    // number of tests stored, negative after a failure.
    int UploadByCommands(const JobChoice& receiving, IUploadDriver& driver, UploadMode mode,
                         CTessaraDoc::CCommand& upload);
    // The memory-image road: the driver does the whole upload.
    int UploadByImage(const JobChoice& receiving, IUploadDriver& driver, UploadMode mode,
                      CTessaraDoc::CCommand& upload);
    void Inform(const std::string& text);
    void Inform(std::uint32_t stringId);
    // The upload's done point, then the job's picture, the grid and the stamp, then its
    // closing message.
    // `stored` is what the driver stored, told after a failure or a cancel.
    void ShowOutcome(int count, int stored, CTessaraDoc::CCommand& upload);
    void ReportCount(int count, int stored);

    IProgramServices& m_program;
    CTessaraDoc& m_doc;
    IUploadDialogs& m_dialogs;
    IUploadTesters& m_testers;
};
