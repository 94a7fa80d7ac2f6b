#include "core/LanguageLibrary.h"

#include <filesystem>
#include <system_error>

#include "database/ProgramGlobals.h"
#include "platform/TextFormat.h"
#include "seams/CommandIds.h"
#include "seams/IUserInterface.h"

namespace {

// A file the windows cannot start from is as good as missing: a cut or header-only file
// parses, but without the main menu the program could only end without a word.
Result<CLanguageFile> ReadUsable(const std::string& path)
{
    Result<CLanguageFile> file = CLanguageFile::Read(path);
    if (file.ok() && !file->GetMenu(res::kMenuMain))
        return Status::BadFormat(path + " defines no main menu: it is cut short or damaged");
    return file;
}

}  // namespace

CLanguageLibrary::CLanguageLibrary(std::string dataFolder, std::vector<DataPlace> looked)
    : m_dataFolder(std::move(dataFolder)), m_looked(std::move(looked))
{
    if (!m_dataFolder.empty() && m_dataFolder.back() != '/') m_dataFolder += '/';
    if (m_looked.empty()) m_looked.push_back({m_dataFolder, "the data folder"});
}

bool CLanguageLibrary::Load(int& language, IUserInterface* ui)
{
    const bool known = language >= 0 && language < kLanguageCount;
    const std::string chosen = kFileNames[known ? language : 0];
    Result<CLanguageFile> file = ReadUsable(m_dataFolder + chosen);
    if (file.ok()) {
        Take(std::move(file).value(), chosen, language);
        return true;
    }
    // The notices name only the file; the log keeps why it was refused.
    theGlobals.m_ErrorList.WriteLog(FormatInserts(kUnableToAccess, {chosen}) + " " + file.status().message());
    Result<CLanguageFile> english = chosen == kFileNames[0] ? std::move(file) : ReadUsable(m_dataFolder + kFileNames[0]);
    if (!english.ok() && chosen != kFileNames[0])
        theGlobals.m_ErrorList.WriteLog(FormatInserts(kUnableToAccess, {kFileNames[0]}) + " " + english.status().message());

    if (!english.ok() && !m_file) {
        // Nothing to draw from: no language file can word this, and naming one would not say
        // where it was looked for.
        std::string places;
        for (const DataPlace& place : m_looked) places += place.folder + " (" + place.why + ")\n";
        places.pop_back();
        if (ui) ui->MessageBox(FormatInserts(kNoDataFolder, {places}), "", mb::kOk | mb::kIconStop);
        m_fileName = kFileNames[0];
        language = 0;
        return false;
    }
    if (ui) {
        ui->MessageBox(FormatInserts(kUnableToAccess, {chosen}), "", mb::kOk | mb::kIconStop);
        ui->MessageBox(FormatInserts(kAttemptToSwitch, {kFileNames[0]}), "", mb::kOk | mb::kIconStop);
    }
    if (english.ok()) {
        language = 0;
        Take(std::move(english).value(), kFileNames[0], 0);
        return false;
    }
    // Nothing could be read: the file in use stays, since the windows still draw from it.
    language = m_loadedLanguage;
    return false;
}

void CLanguageLibrary::Take(CLanguageFile file, const std::string& fileName, int language)
{
    m_file = std::move(file);
    m_fileName = fileName;
    m_loadedLanguage = language;
}

void CLanguageLibrary::Free()
{
    m_file.reset();
}

std::array<bool, CLanguageLibrary::kLanguageCount> CLanguageLibrary::CheckLanguageLibraries() const
{
    std::array<bool, kLanguageCount> exists{};
    for (int i = 0; i < kLanguageCount; ++i) {
        std::error_code ec;
        exists[i] = std::filesystem::is_regular_file(m_dataFolder + kFileNames[i], ec);
    }
    return exists;
}

std::string CLanguageLibrary::String(std::uint32_t id) const
{
    return m_file ? m_file->String(id) : std::string();
}

std::string CLanguageLibrary::EnglishString(std::uint32_t id) const
{
    if (m_loadedLanguage == 0) return String(id);
    if (!m_english) {
        Result<CLanguageFile> english = CLanguageFile::Read(m_dataFolder + kFileNames[0]);
        m_english = english.ok() ? std::move(english).value() : CLanguageFile{};
    }
    return m_english->String(id);
}

std::string CLanguageLibrary::HelpPage(const std::string& page) const
{
    const std::string own = m_fileName.empty() ? kFileNames[0] : m_fileName;
    for (const std::string& file : {own, std::string(kFileNames[0])}) {
        const std::string path = m_dataFolder + "help/" + file.substr(0, file.rfind('.')) + "/" + page;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}
