#include "tester/RecordFileImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/IProgress.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "tester/IUploadDocument.h"
#include "tester/Instrument.h"
#include "tester/quorvex/Quorvex.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTorVikProLine = "Torvik Pro Record";
constexpr const char* kQuorvexLines[] = {"QX2479 Record", "QX2731 Record"};
constexpr const char* kMask = "*.KV";
constexpr const char* kAnimation = "FileMove.avi";

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::vector<std::string>> ReadRecordFileLines(const fs::path& path, std::size_t maxBytes)
{
    // Without O_NONBLOCK the open of a FIFO waits for a writer; the type is checked on the
    // opened file, so nothing can be swapped in between.
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxBytes)
        return std::nullopt;

    std::string data;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
        // A file that grew past the cap while it was read is no record file either.
        if (data.size() > maxBytes) return std::nullopt;
    }
    return SplitRecordFileText(std::move(data));
}

std::vector<std::string> SplitRecordFileText(std::string data)
{
    if (const std::size_t eof = data.find('\x1A'); eof != std::string::npos) data.resize(eof);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!last && line.ends_with('\r')) line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

CRecordFileImport::CRecordFileImport(const RecordFileImportServices& services, std::string folder, JobChoice target)
    : m_services(services), m_strFolder(std::move(folder)), m_target(std::move(target))
{
    TrimString(m_strFolder);
}

CRecordFileImport::~CRecordFileImport() = default;

int CRecordFileImport::Run()
{
    m_nFiles = m_nImported = m_nDuplicates = 0;
    m_services.document->BeginStoring();
    int result = 0;
    std::error_code ec;
    if (!m_strFolder.empty() && fs::is_directory(m_strFolder, ec)) {
        IUploadDocument& doc = *m_services.document;
        // The writers take every test's Parent from the tree's current job, and the duplicate
        // check examines that job: both must be the chosen one, by its key.
        doc.UploadJobs().SetUploadJob(m_target.key, m_target.name);
        doc.UploadJobs().SelectJobNode(m_target.key, true);
        if (m_services.animation)
            m_services.animation->Start(kAnimation, m_services.program->String(ids::kImportCaption));
        CVKDADirWalk walk(*this);
        result = walk.Walk(m_strFolder, kMask, false) ? 1 : 0;
        if (m_services.animation) m_services.animation->Stop();
        m_pDriver = nullptr;
        m_ownTorVikPro.reset();
    }

    std::string text;
    if (m_services.document->KeysUsedUp()) {
        // The one message was the table's.
        if (m_services.refresh) m_services.refresh(m_target.key);
        return result;
    }
    if (m_nFiles < 1) {
        text = m_services.program->String(ids::kNoRecordFiles);
    } else {
        text = FormatInserts(m_services.program->String(ids::kRecordFilesImported),
                             {FormatInt(m_nFiles), FormatInt(m_nImported), FormatInt(m_nDuplicates)});
        if (m_services.refresh) m_services.refresh(m_target.key);
    }
    ShowMessage(m_services.program->UserInterface(), text, mb::kOk);
    return result;
}

void CRecordFileImport::ImportFile(const fs::path& path)
{
    // A table without keys left stops the import: the files after it are not read.
    if (m_services.document->KeysUsedUp()) return;
    ++m_nFiles;
    std::optional<std::vector<std::string>> lines = ReadRecordFileLines(path, kMaxFileBytes);
    // A file that cannot be read is passed over without a word, as is an empty one.
    if (!lines) return;
    // The tester wrote the file in the code page of the database it goes to.
    const CodePage cp = m_services.document->GetCodePage();
    for (std::string& line : *lines) line = ToUtf8(line, cp);
    ImportLines(*lines, path.string());
}

void CRecordFileImport::ImportLines(const std::vector<std::string>& lines, const std::string& path)
{
    if (lines.empty()) return;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (ProcessLine(lines[n], static_cast<int>(n)) != 0) {
            ShowMessage(m_services.program->UserInterface(),
                        FormatInserts(m_services.program->String(ids::kRecordFileRefused), {path}), mb::kOk);
            return;
        }
    }
    switch (SaveRecord()) {
    case CInstrument::kRecordStored:
        ++m_nImported;
        break;
    case CInstrument::kRecordHeld:
        ++m_nDuplicates;
        break;
    case CInstrument::kRecordRefused:
        break;  // the writer has told why
    default:
        if (!m_services.document->KeysUsedUp())
            ShowMessage(m_services.program->UserInterface(),
                        FormatInserts(m_services.program->String(ids::kRecordFileNotStored), {path}), mb::kOk);
        break;
    }
}

int CRecordFileImport::ProcessLine(const std::string& line, int number)
{
    if (number != 0) return m_pDriver ? m_pDriver->ParseRecordLine(line, number) : 1;

    // A file names its family exactly; anything else is no record file of ours.
    const bool torvik = line == kTorVikProLine;
    const bool quorvex = std::any_of(std::begin(kQuorvexLines), std::end(kQuorvexLines),
                                     [&](const char* family) { return line == family; });
    if (!torvik && !quorvex) return 1;
    // Nothing of the last file reaches this one: a TORVIK PRO driver serves one file.
    m_pDriver = nullptr;
    m_ownTorVikPro.reset();
    if (torvik && m_services.makeTorVikPro) {
        m_ownTorVikPro = m_services.makeTorVikPro();
        m_pDriver = m_ownTorVikPro.get();
    } else if (quorvex) {
        m_pDriver = m_services.quorvex;
    }
    if (!m_pDriver) return 1;
    m_pDriver->ClearRecord();
    return 0;
}

int CRecordFileImport::SaveRecord()
{
    return m_pDriver ? m_pDriver->SaveRecord() : CInstrument::kRecordFailed;
}
