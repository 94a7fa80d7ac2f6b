// The document's upload command: the receiving job and the mode from the upload dialog, the
// tester identified on the saved port and baud, the road chosen by model and firmware, and
// afterwards the refreshed tree and grid, the modified stamp, the outcome told to the user
// and the tables closed and reopened (which writes everything to disk).
#pragma once
#include <string>

#include "tester/IUploadTesters.h"

class CTessaraDoc;
class IJobTreeState;
class IUploadDialogs;

class CUploadCommand {
public:
    CUploadCommand(CTessaraDoc& doc, IUploadDialogs& dialogs, IUploadTesters& testers);

    // Upload, export and import are enabled while the tree has a current node that is not
    // the wastebasket or inside it.
    static bool OnUpdateJobCommand(const IJobTreeState* tree);

    void OnUpload();

    // Models 2 and 3 take the memory images from firmware "1.300" on, model 4 from "2.100";
    // other models never.
    static bool IsImageUploadFirmware(const std::string& version, int model);

    // The text-protocol road; the number of tests stored, negative after a failure.
    int UploadByCommands(const JobChoice& receiving, int model, UploadMode mode);
    // The memory-image road.
    int UploadByImage(const JobChoice& receiving, const std::string& testerId, UploadMode mode);

private:
    void Inform(std::uint32_t stringId, const std::string& insert = {});
    // The job's picture, the grid and the stamp after an upload, then its closing message.
    void ShowOutcome(int count);
    void ReportCount(int count);

    CTessaraDoc& m_doc;
    IUploadDialogs& m_dialogs;
    IUploadTesters& m_testers;
};
