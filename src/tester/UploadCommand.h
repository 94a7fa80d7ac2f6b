// The document's upload command: the receiving job and the mode from the upload dialog, the
// tester identified on the saved port and baud, the driver the driver table gives for it, and
// afterwards the job that received the tests shown in the tree and grid, the modified stamp,
// the outcome told to the user and the tables closed and reopened (which writes everything to
// disk; while they do not open again, the user is asked to mend the cause or close the folder).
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
    // A text road: the driver lists, then transfers, under the shared progress window. Each
    // road answers whether what it stored is on the disk (ShowOutcome).
    bool UploadByCommands(const JobChoice& receiving, IUploadDriver& driver, UploadMode mode,
                          CTessaraDoc::CCommand& upload);
    // The memory-image road: the driver does the whole upload.
    bool UploadByImage(const JobChoice& receiving, IUploadDriver& driver, UploadMode mode,
                       CTessaraDoc::CCommand& upload);
    void Inform(const std::string& text);
    void Inform(std::uint32_t stringId);
    // The upload's done point, then what arrived and the stamp, then its closing message, which
    // tells the tests as the disk holds them (`count` as the driver answered, `stored` the
    // tests it stored, told after a failure or a cancel). False when the done point failed: the
    // reopen then takes out what the disk refused, and what arrived is shown after it.
    bool ShowOutcome(int count, int stored, CTessaraDoc::CCommand& upload);
    // The job that received the last test stored (else the receiving job) current, selected and
    // shown, with the has-tests picture when it has tests, and the grid showing them.
    void ShowWhatArrived();
    void ReportCount(int count, int stored);

    IProgramServices& m_program;
    CTessaraDoc& m_doc;
    IUploadDialogs& m_dialogs;
    IUploadTesters& m_testers;
};
