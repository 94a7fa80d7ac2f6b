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
    m_fileName = kFileNames[known ? language : 0];
    Result<CLanguageFile> file = CLanguageFile::Read(m_dataFolder + m_fileName);
    if (file.ok()) {
        m_file = std::move(file).value();
        return true;
    }

    if (ui) {
        ui->MessageBox(FormatInserts(kUnableToAccess, {m_fileName}), "", mb::kOk | mb::kIconStop);
        ui->MessageBox(FormatInserts(kAttemptToSwitch, {kFileNames[0]}), "", mb::kOk | mb::kIconStop);
    }
    m_fileName = kFileNames[0];
    language = 0;
    Result<CLanguageFile> english = CLanguageFile::Read(m_dataFolder + m_fileName);
    if (english.ok())
        m_file = std::move(english).value();
    else
        m_file.reset();
    return false;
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
