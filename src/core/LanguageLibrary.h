// The language library in use: which of the six language files is loaded from the program's
// data folder, the English fallback with its two notices, and which files exist. Serves the
// core's texts through IStringSource and the windows' menus, dialogs and images through File().
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/AppFolders.h"
#include "core/LanguageFile.h"
#include "seams/IStringSource.h"

class IUserInterface;

class CLanguageLibrary : public IStringSource {
public:
    static constexpr int kLanguageCount = 6;
    // Index order: English, French, German, Italian, Spanish, Japanese.
    static constexpr std::array<const char*, kLanguageCount> kFileNames = {
        "drvnenu.lng", "drvnfra.lng", "drvndeu.lng", "drvnita.lng", "drvnesp.lng", "drvnjap.lng"};
    // The ISO 639-1 code of each, in the same order: it names the framework's own translations.
    static constexpr std::array<const char*, kLanguageCount> kLanguageCodes = {"en", "fr", "de", "it", "es", "ja"};
    static constexpr int kJapanese = 5;
    // Built in, in English: they must be shown when no language file can be read.
    static constexpr const char* kUnableToAccess = "Unable to access Language Resource File (%1).";
    static constexpr const char* kAttemptToSwitch = "Attempt to switch to Language Resource File (%1).";
    // %1 the folders looked in, one a line, each with why there.
    static constexpr const char* kNoDataFolder =
        "korv found no language file (drvnenu.lng) in the folders where it looks for its data:\n%1\n\n"
        "Install korv again, so that its data folder share/korv lies beside the program's folder "
        "(../share/korv from there), or set KORV_DATA_DIR to the folder that holds drvnenu.lng.";

    // `dataFolder` is the program's data folder, found among `looked` (ProgramDataFolder() and
    // ProgramDataPlaces() of core/AppFolders.h); empty `looked`: it was the only place.
    explicit CLanguageLibrary(std::string dataFolder, std::vector<DataPlace> looked = {});

    // Loads the file of `language` (English for an index outside 0..5, the index left as it
    // is). When that fails, shows both notices (stop icon) and loads English, and `language`
    // becomes 0. Returns true when the chosen file loaded: only then does the caller reload
    // what depends on the library. When English fails too, the file loaded before stays in
    // use and `language` names it again (windows still draw from it); with none loaded
    // before, every text is empty, and instead of the notices, which would only name a file,
    // one box says where the data were looked for and what is needed, in every language.
    bool Load(int& language, IUserInterface* ui);
    void Free();
    // One flag per language, in index order: its file exists in the data folder.
    std::array<bool, kLanguageCount> CheckLanguageLibraries() const;

    // The chosen file name (m_pszLanguageLib), empty before the first load.
    const std::string& FileName() const { return m_fileName; }
    // The index of the file in use (0 before the first load): what the windows and a new
    // database follow, whatever index the settings hold.
    int LoadedLanguage() const { return m_loadedLanguage; }
    // The loaded file, or null. Valid until the next Load or Free: callers ask again each
    // time rather than keep it.
    const CLanguageFile* File() const { return m_file ? &*m_file : nullptr; }
    std::string String(std::uint32_t id) const override;
    // From the English file, read the first time another language asks.
    std::string EnglishString(std::uint32_t id) const override;
    // The path of a help page (a file name such as "index.html") shipped with the language in
    // use, in help/<language>/ of the data folder; English's when the language lacks it; ""
    // when neither has it.
    std::string HelpPage(const std::string& page) const;

private:
    void Take(CLanguageFile file, const std::string& fileName, int language);

    std::string m_dataFolder;
    std::vector<DataPlace> m_looked;
    std::string m_fileName;
    std::optional<CLanguageFile> m_file;
    mutable std::optional<CLanguageFile> m_english;  // while another language is in use; empty when unreadable
    int m_loadedLanguage = 0;  // the index whose file m_file holds
};
