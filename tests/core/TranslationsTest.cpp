// The five translations against English, and the string ids the program uses: each folder
// translates every English string, menu and dialog text but those on its reviewed list; the
// texts a database stores or compares stay as English has them; a translation keeps every
// insert and every menu shortcut letter.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "MenuMnemonic.h"
#include "core/LanguageFile.h"
#include "core/LanguageLibrary.h"
#include "database/CableTypeCatalog.h"
#include "seams/StringIds.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {

struct Translation {
    const char* folder;
    const char* file;
};
constexpr Translation kTranslations[] = {{"drvnfra", "drvnfra.lng"}, {"drvndeu", "drvndeu.lng"},
                                         {"drvnita", "drvnita.lng"}, {"drvnesp", "drvnesp.lng"},
                                         {"drvnjap", "drvnjap.lng"}};

// Stored in databases, compared with stored data or tester replies, or read back by the export:
// the same text in every language.
bool IsDataString(std::uint32_t id)
{
    static const std::set<std::uint32_t> kSingle = {523, 524, 528, 536, 539, 467, 468};
    return (id >= 1 && id <= 22) || kSingle.count(id) || (id >= 600 && id <= 739);
}

CLanguageFile ParseText(const std::string& text)
{
    Result<CLanguageFile> file = CLanguageFile::Parse(std::string(CLanguageFile::kMagic) + "\n" + text);
    EXPECT_TRUE(file.ok()) << file.status().message();
    EXPECT_EQ(file.ok() ? file->SkippedLines() : 0, 0);
    return file.ok() ? std::move(file).value() : CLanguageFile{};
}

// A folder's own lines, without the English ones the build puts before them.
CLanguageFile OwnLines(const std::string& folder)
{
    std::string text;
    for (const char* kind : {"strings", "menus", "dialogs"}) {
        const std::string path = SourceDir() + "/lang/" + folder + "/" + kind + ".txt";
        if (std::filesystem::exists(path)) text += ReadFileText(path) + "\n";
    }
    return ParseText(text);
}

CLanguageFile Built(const char* file)
{
    Result<CLanguageFile> read = CLanguageFile::Read(BinaryDir() + "/share/korv/" + file);
    EXPECT_TRUE(read.ok()) << read.status().message();
    return read.ok() ? std::move(read).value() : CLanguageFile{};
}

// The reviewed list of a folder: "string<TAB>id", "menu<TAB>command", "dialog<TAB>id<TAB>control",
// each followed by a "# reason".
struct Reviewed {
    std::set<std::uint32_t> strings, menuItems;
    std::set<std::pair<std::uint32_t, std::uint32_t>> dialogs;
    std::vector<std::string> bad;
};

Reviewed ReadReviewed(const std::string& text)
{
    Reviewed out;
    std::istringstream in(text);
    static const std::regex line(R"(^(string|menu|dialog)\t(\d+)(?:\t(\d+))?\t# \S.*$)");
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#') continue;
        std::smatch m;
        const bool ok = std::regex_match(row, m, line) && (m[1] == "dialog") == m[3].matched;
        if (!ok) {
            out.bad.push_back(row);
            continue;
        }
        const auto id = static_cast<std::uint32_t>(std::stoul(m[2]));
        if (m[1] == "string") out.strings.insert(id);
        if (m[1] == "menu") out.menuItems.insert(id);
        if (m[1] == "dialog") out.dialogs.insert({id, static_cast<std::uint32_t>(std::stoul(m[3]))});
    }
    return out;
}

Reviewed ReadReviewedFolder(const std::string& folder)
{
    const std::string path = SourceDir() + "/lang/" + folder + "/untranslated.txt";
    return ReadReviewed(std::filesystem::exists(path) ? ReadFileText(path) : "");
}

// The inserts of a text (%1 ... %9) with how often each occurs, and its tabs.
std::map<std::string, int> Inserts(const std::string& text)
{
    std::map<std::string, int> out;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') ++out[text.substr(i, 2)];
        if (text[i] == '\t') ++out["tab"];
    }
    if (!text.empty() && text.back() == '\t') ++out["tab"];
    return out;
}

// The shape of a menu: its command ids, separators and popup nesting, without the texts.
std::string Shape(const std::vector<MenuItem>& items)
{
    std::string out;
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Separator) out += "-,";
        if (item.kind == MenuItem::Kind::Command) out += std::to_string(item.command) + ",";
        if (item.kind == MenuItem::Kind::Popup) out += "[" + Shape(item.items) + "],";
    }
    return out;
}

// English item, its translation: pairs walked side by side (the shapes are equal).
void PairItems(const std::vector<MenuItem>& english, const std::vector<MenuItem>& own,
               std::vector<std::pair<const MenuItem*, const MenuItem*>>& out)
{
    for (std::size_t i = 0; i < english.size() && i < own.size(); ++i) {
        if (english[i].kind == MenuItem::Kind::Separator) continue;
        out.push_back({&english[i], &own[i]});
        PairItems(english[i].items, own[i].items, out);
    }
}

// Everything one folder's lines break, as readable lines.
std::vector<std::string> Faults(const CLanguageFile& english, const CLanguageFile& own, const Reviewed& reviewed,
                                bool japanese)
{
    std::vector<std::string> faults;
    for (const std::string& row : reviewed.bad) faults.push_back("reviewed list: bad line '" + row + "'");
    auto checkText = [&](const std::string& what, const std::string& en, const std::string& tr) {
        if (Inserts(en) != Inserts(tr)) faults.push_back(what + ": inserts or tabs differ from English: " + tr);
    };
    for (const auto& [id, text] : english.Strings()) {
        const std::string what = "string " + std::to_string(id);
        const bool translated = own.Strings().count(id) != 0;
        if (IsDataString(id)) {
            if (translated && id < 600) faults.push_back(what + ": a data string, never translated");
            continue;
        }
        if (!translated && !reviewed.strings.count(id)) faults.push_back(what + ": not translated: " + text);
        if (translated) checkText(what, text, own.String(id));
    }
    for (const auto& [key, text] : english.DialogTexts()) {
        const std::string what = "dialog " + std::to_string(key.first) + " " + std::to_string(key.second);
        const auto found = own.DialogTexts().find(key);
        if (found == own.DialogTexts().end()) {
            if (!reviewed.dialogs.count(key)) faults.push_back(what + ": not translated: " + text);
            continue;
        }
        checkText(what, text, found->second);
    }
    for (const auto& [id, menu] : english.Menus()) {
        const std::string what = "menu " + std::to_string(id);
        const Menu* translated = own.GetMenu(id);
        if (!translated) {
            faults.push_back(what + ": not translated");
            continue;
        }
        if (Shape(menu.items) != Shape(translated->items)) {
            faults.push_back(what + ": not the items of the English menu");
            continue;
        }
        std::vector<std::pair<const MenuItem*, const MenuItem*>> pairs;
        PairItems(menu.items, translated->items, pairs);
        for (const auto& [en, tr] : pairs) {
            const std::string item = what + " '" + tr->text + "'";
            checkText(item, en->text, tr->text);
            const std::string mnemonic = Mnemonic(tr->text);
            if (!Mnemonic(en->text).empty() && mnemonic.empty()) faults.push_back(item + ": no mnemonic");
            // Japanese keyboards type Latin letters: the letter follows the text in parentheses.
            static const std::regex latin(R"(\(&[A-Za-z0-9]\)(\.\.\.)?(\\t.*)?$)");
            const bool cjk = std::any_of(tr->text.begin(), tr->text.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xE9;
            });
            if (japanese && !mnemonic.empty() &&
                (static_cast<unsigned char>(mnemonic[0]) >= 0x80 || (cjk && !std::regex_search(tr->text, latin))))
                faults.push_back(item + ": mnemonic not a Latin letter in parentheses");
        }
    }
    for (const auto& [id, text] : own.Strings())
        if (!english.Strings().count(id)) faults.push_back("string " + std::to_string(id) + ": English has none");
    for (std::uint32_t id : reviewed.strings)
        if (own.Strings().count(id)) faults.push_back("string " + std::to_string(id) + ": listed but translated");
    for (const auto& key : reviewed.dialogs)
        if (own.DialogTexts().count(key))
            faults.push_back("dialog " + std::to_string(key.first) + " " + std::to_string(key.second) +
                             ": listed but translated");
    return faults;
}

TEST(Translations, EachFolderTranslatesEveryEnglishEntryButItsReviewedList)
{
    const CLanguageFile english = OwnLines("drvnenu");
    for (const Translation& t : kTranslations) {
        SCOPED_TRACE(t.folder);
        const std::vector<std::string> faults =
            Faults(english, OwnLines(t.folder), ReadReviewedFolder(t.folder), std::string(t.folder) == "drvnjap");
        std::string shown;
        for (std::size_t i = 0; i < faults.size() && i < 40; ++i) shown += faults[i] + "\n";
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << shown;
    }
}

// The string ids the source uses: each name of src/seams/StringIds.h that a file refers to
// (ids::kName), each id a file names as a constant of its own (StringId kName = n), and the ids
// of each list of string ids written as numbers; with the files that use each. The report
// base's list of the labels it loads is left out: it loads some that nothing shows, and the
// labels it shows are named where they are shown. Texts the program keeps in English are
// literals in the code, not ids, and are not looked for.
std::map<std::uint32_t, std::set<std::string>> StringIdsInUse()
{
    std::map<std::string, std::uint32_t> named;
    static const std::regex definition(R"(inline constexpr StringId (\w+) = (\d+);)");
    const std::string header = ReadFileText(SourceDir() + "/src/seams/StringIds.h");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), definition); it != std::sregex_iterator(); ++it)
        named[(*it)[1]] = static_cast<std::uint32_t>(std::stoul((*it)[2]));

    std::map<std::uint32_t, std::set<std::string>> used;
    static const std::regex reference(R"(\bids::(\w+))");
    static const std::regex constant(R"(StringId\s+\w+\s*=\s*(\d+)\s*;)");
    static const std::regex list(R"(StringId\s+(\w+)\[\]\s*=\s*\{([^}]*)\})");
    static const std::regex number(R"(\b\d+\b)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() + "/src")) {
        const std::string ext = entry.path().extension().string();
        if ((ext != ".cpp" && ext != ".h") || entry.path().filename() == "StringIds.h") continue;
        const std::string file = entry.path().filename().string();
        const std::string text = ReadFileText(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), reference); it != std::sregex_iterator(); ++it)
            if (const auto found = named.find((*it)[1]); found != named.end()) used[found->second].insert(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
            used[static_cast<std::uint32_t>(std::stoul((*it)[1]))].insert(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), list); it != std::sregex_iterator(); ++it) {
            if (file == "Report.cpp" && (*it)[1] == "kLabelIds") continue;
            const std::string ids = (*it)[2];
            for (auto n = std::sregex_iterator(ids.begin(), ids.end(), number); n != std::sregex_iterator(); ++n)
                used[static_cast<std::uint32_t>(std::stoul(n->str()))].insert(file);
        }
    }
    used.erase(0);  // "no string": a placeholder, never looked up
    return used;
}

// Every string id the program uses has its English text, and each language either translates
// it or lists it as kept in English on purpose (a unit, a proper name, a text databases store
// alike): none falls back to English, or to nothing, unnoticed.
TEST(Translations, EveryStringIdTheProgramUsesIsInEveryLanguage)
{
    const std::map<std::uint32_t, std::set<std::string>> used = StringIdsInUse();
    ASSERT_GT(used.size(), 300u) << "the source was not found";
    const CLanguageFile english = OwnLines("drvnenu");
    std::vector<std::string> faults;
    auto where = [&](std::uint32_t id) { return " (" + *used.at(id).begin() + ")"; };
    for (const auto& [id, files] : used)
        if (english.String(id).empty()) faults.push_back("string " + std::to_string(id) + ": no English text" + where(id));
    for (const Translation& t : kTranslations) {
        const CLanguageFile own = OwnLines(t.folder);
        const Reviewed reviewed = ReadReviewedFolder(t.folder);
        for (const auto& [id, files] : used)
            if (!own.Strings().count(id) && !reviewed.strings.count(id) && !IsDataString(id))
                faults.push_back(std::string(t.folder) + ": string " + std::to_string(id) + " left in English" + where(id));
    }
    std::string shown;
    for (std::size_t i = 0; i < faults.size() && i < 40; ++i) shown += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << shown;
}

// The check itself, on a small English and a translation that breaks each rule once.
TEST(Translations, CheckNamesEachKindOfFault)
{
    const CLanguageFile english = ParseText(
        "4\tLength\n146\tThe log %2 failed (%1).\n147\tSaved\n148\tft\n149\tA\\tB\n"
        "menu\t98\npopup\t&File\nitem\t1\t&Open\nitem\t2\tE&xit\nend\nend\n"
        "menu\t99\npopup\t&Edit\nitem\t3\t&Cut\nend\nend\n"
        "menu\t97\npopup\t&Job\nitem\t5\t&Add\nend\nend\n"
        "dialog\t100\t0\tAbout\ndialog\t100\t1\tOK\n");
    const CLanguageFile own = ParseText(
        "4\tLänge\n146\tDas Protokoll %1 ist %1 fehlgeschlagen.\n149\tA B\n150\tNeu\n"
        "menu\t98\npopup\t&Datei\nitem\t1\tÖffnen\nend\nend\n"
        "menu\t99\npopup\t編集(&E)\nitem\t3\t切り取り(&T)\nend\nend\n"
        "menu\t97\npopup\tジョブ(&J)\nitem\t5\t&追加\nend\nend\n"
        "dialog\t100\t0\tÜber\n");
    const Reviewed reviewed = ReadReviewed("string\t148\t# unit\nstring\t146\t# wrong\nmenu\t2\n");
    std::vector<std::string> faults = Faults(english, own, reviewed, true);
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "dialog 100 1: not translated: OK",
                          "menu 97 '&追加': mnemonic not a Latin letter in parentheses",
                          "menu 98: not the items of the English menu",
                          "reviewed list: bad line 'menu\t2'",
                          "string 146: inserts or tabs differ from English: Das Protokoll %1 ist %1 fehlgeschlagen.",
                          "string 146: listed but translated",
                          "string 147: not translated: Saved",
                          "string 149: inserts or tabs differ from English: A B",
                          "string 150: English has none",
                          "string 4: a data string, never translated",
                      }));
}

// What databases store, what the exports and the uploads compare: one text in all six files.
TEST(Translations, DataStringsAreTheSameInEveryBuiltFile)
{
    const CLanguageFile english = Built("drvnenu.lng");
    for (const Translation& t : kTranslations) {
        SCOPED_TRACE(t.file);
        const CLanguageFile file = Built(t.file);
        for (std::uint32_t id = 1; id < 600; ++id)
            if (IsDataString(id)) {
                EXPECT_EQ(file.String(id), english.String(id)) << id;
            }
        // A cable type is stored by its number, name, second text and class, and found by name.
        for (std::uint32_t id = 600; id <= 739; ++id) {
            const auto en = CCableTypeCatalog::ParseEntry(english.String(id));
            const auto own = CCableTypeCatalog::ParseEntry(file.String(id));
            ASSERT_TRUE(en && own) << id;
            EXPECT_EQ(std::tie(own->m_nNumber, own->m_strName, own->m_strText2, own->m_cClass),
                      std::tie(en->m_nNumber, en->m_strName, en->m_strText2, en->m_cClass))
                << id;
        }
        // The export's save dialog offers CSV first, and the command counts on that order.
        const std::string filter = file.String(454);
        EXPECT_EQ(filter.find("|*.csv|"), filter.find('|')) << filter;
        EXPECT_NE(filter.find("|*.txt|"), std::string::npos) << filter;
    }
}

// The files have no plural forms, so a count of rows or tests stands after its words and a
// colon, where 1 reads as well as 2: "Tests.dbf: rows taken out: 1", never "1 rows".
TEST(Translations, ACountStandsAfterItsWordsInEveryLanguage)
{
    const struct {
        StringId id;
        const char* count;
    } counted[] = {{ids::kCutRowsOfTable, "%2"},
                   {ids::kUnfinishedTestsRemoved, "%1"},
                   {ids::kRowsNeverWritten, "%2"},
                   {ids::kRowsKeyHeldTwice, "%2"},
                   {ids::kCutCountCorrected, "%2"}};
    std::vector<std::string> files = {"drvnenu.lng"};
    for (const Translation& t : kTranslations) files.push_back(t.file);
    for (const std::string& name : files) {
        const CLanguageFile file = Built(name.c_str());
        for (const auto& c : counted) {
            const std::string text = file.String(c.id);
            // After ":" or the Japanese "：", and followed by nothing but the sentence's end.
            const std::regex after(std::string(R"((:|\xEF\xBC\x9A) ?)") + c.count + R"((\. |\xE3\x80\x82|$))");
            EXPECT_TRUE(std::regex_search(text, after)) << name << " " << c.id << ": " << text;
        }
    }
}

// A folder uploaded under English holds English cable names; under every language the
// catalogue finds each of them by name, as the reports and the next upload look them up.
TEST(Translations, EveryLanguageFindsTheCableTypesOfAnEnglishFolderByName)
{
    const CLanguageFile english = Built("drvnenu.lng");
    CLanguageLibrary library(BinaryDir() + "/share/korv/");
    for (int language = 0; language < CLanguageLibrary::kLanguageCount; ++language) {
        SCOPED_TRACE(CLanguageLibrary::kFileNames[language]);
        int index = language;
        ASSERT_TRUE(library.Load(index, nullptr));
        CCableTypeCatalog catalog;
        {
            ScopedGlobals globals({.strings = &library});
            catalog.Load();
        }
        for (std::uint32_t id = 600; id <= 739; ++id) {
            const auto stored = CCableTypeCatalog::ParseEntry(english.String(id));
            ASSERT_TRUE(stored) << id;
            CCableType found;
            EXPECT_TRUE(catalog.LookupByName(stored->m_strName, found, 0)) << stored->m_strName;
            EXPECT_EQ(found.m_nNumber, stored->m_nNumber) << stored->m_strName;
        }
    }
}

// Every help page English has, each language has in its own words.
TEST(Translations, EachFolderHasEveryEnglishHelpPage)
{
    const std::string lang = SourceDir() + "/lang/";
    for (const Translation& t : kTranslations) {
        SCOPED_TRACE(t.folder);
        for (const auto& page : std::filesystem::directory_iterator(lang + "drvnenu/help")) {
            const std::string own = lang + t.folder + "/help/" + page.path().filename().string();
            ASSERT_TRUE(std::filesystem::exists(own)) << own;
            EXPECT_NE(ReadFileText(own), ReadFileText(page.path().string())) << own << " is the English page";
        }
    }
}

}  // namespace
