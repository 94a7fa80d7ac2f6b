// The import of the older PC program's record files: every "*.KV" file of one folder (not
// of its sub-folders) is one test, whose first line names the family that wrote it; that
// family's driver parses the other lines and stores the test in the chosen job, unless the
// job holds it already. An import never talks to a tester.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "seams/IPickers.h"
#include "tester/DirWalk.h"

class CInstrument;
class CQuorvex;
class IBusyAnimation;
class IProgramServices;
class IUploadDocument;

// What an import works with; the caller owns all of it.
struct RecordFileImportServices {
    IProgramServices* program = nullptr;  // the texts and the user told the outcome; not null
    IUploadDocument* document = nullptr;  // stores the tests, finds the ones held; not null
    // The application's QUORVEX driver, borrowed for the QUORVEX files; null refuses them.
    CQuorvex* quorvex = nullptr;
    // A new TORVIK PRO driver storing into `document`, one per file; null refuses the files.
    std::function<std::unique_ptr<CInstrument>()> makeTorVikPro;
    IBusyAnimation* animation = nullptr;  // played while the folder is read; may be null
    // After a run that found files: the tree rebuilt, the job of the key selected, the
    // tables closed and reopened.
    std::function<void(const std::string& jobKey)> refresh;
};

// The lines of a record file as the older program's text mode read them: a carriage return
// before a line feed is dropped, a Ctrl-Z ends the file, a last line without a line end
// counts. Nothing when the file is not a regular file that can be read (a FIFO or a device
// would block the import) or when it is larger than `maxBytes`.
std::optional<std::vector<std::string>> ReadRecordFileLines(const std::filesystem::path& path,
                                                            std::size_t maxBytes);
// The lines of a record file's bytes, read as above.
std::vector<std::string> SplitRecordFileText(std::string data);

class CRecordFileImport {
public:
    // Far above any record file, which holds a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    CRecordFileImport(const RecordFileImportServices& services, std::string folder, JobChoice target);
    ~CRecordFileImport();
    CRecordFileImport(const CRecordFileImport&) = delete;
    CRecordFileImport& operator=(const CRecordFileImport&) = delete;

    // Reads the folder into the target job and tells the user the outcome: 1 when the folder
    // was walked, 0 when it is not a folder.
    int Run();
    // 0 the line is taken; anything else refuses the file. Line 0 chooses the driver.
    int ProcessLine(const std::string& line, int number);
    // What storing the file's test came to (CInstrument::RecordStored); failed without a driver.
    int SaveRecord();
    // One file handed over by the walk: read, parsed and stored, the counters kept.
    void ImportFile(const std::filesystem::path& path);
    // The lines of one readable file: parsed and stored; `path` names it in the messages.
    void ImportLines(const std::vector<std::string>& lines, const std::string& path);

    int m_nFiles = 0;       // entries handed over by the walk, readable or not
    int m_nImported = 0;    // tests stored whole
    int m_nDuplicates = 0;  // tests the job held already

private:
    RecordFileImportServices m_services;
    std::string m_strFolder;
    JobChoice m_target;
    CInstrument* m_pDriver = nullptr;              // the driver line 0 chose; none before
    std::unique_ptr<CInstrument> m_ownTorVikPro;   // when it is one the import made
};

// The walk of an import: each entry is a record file for it.
class CVKDADirWalk : public CDirWalk {
public:
    explicit CVKDADirWalk(CRecordFileImport& import) : m_pImport(&import) {}

protected:
    void OnFile(const std::filesystem::path& path) override { m_pImport->ImportFile(path); }

private:
    CRecordFileImport* m_pImport;
};
