#include "core/LanguageLibrary.h"

#include <filesystem>
#include <system_error>

#include "platform/TextFormat.h"
#include "seams/IUserInterface.h"

CLanguageLibrary::CLanguageLibrary(std::string dataFolder) : m_dataFolder(std::move(dataFolder))
{
    if (!m_dataFolder.empty() && m_dataFolder.back() != '/') m_dataFolder += '/';
}

bool CLanguageLibrary::Load(int& language, IUserInterface* ui)
{
    const bool known = language >= 0 && language < kLanguageCount;
    const std::string chosen = kFileNames[known ? language : 0];
    if (Result<CLanguageFile> file = CLanguageFile::Read(m_dataFolder + chosen); file.ok()) {
        Take(std::move(file).value(), chosen, language);
        return true;
    }

    if (ui) {
        ui->MessageBox(FormatInserts(kUnableToAccess, {chosen}), "", mb::kOk | mb::kIconStop);
        ui->MessageBox(FormatInserts(kAttemptToSwitch, {kFileNames[0]}), "", mb::kOk | mb::kIconStop);
    }
    if (Result<CLanguageFile> english = CLanguageFile::Read(m_dataFolder + kFileNames[0]); english.ok()) {
        language = 0;
        Take(std::move(english).value(), kFileNames[0], 0);
    } else if (m_file) {
        // Nothing could be read: the file in use stays, since the windows still draw from it.
        language = m_loadedLanguage;
    } else {
        m_fileName = kFileNames[0];
        language = 0;
    }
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
