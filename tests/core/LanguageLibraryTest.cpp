/*
 * Checks the language files that the build installs in share/korv, and the library that chooses
 * and loads one of them. The first tests read the built files and compare them with ids found by
 * regex in the source headers, so a string, command or resource named there without an entry in
 * the files fails here. They also check that every file in kFileNames defines the same ids and
 * that no two sibling menu items share a mnemonic. The LanguageLibraryTest fixture makes a data
 * folder of its own to drive the fallback to English, damaged files, no file at all and a failed
 * switch. The last test runs the CMake step that lays a translation over English.
 */
#include "core/LanguageLibrary.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "MenuMnemonic.h"
#include "database/CableTypeCatalog.h"
#include "seams/CommandIds.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {

// The folder the build installs into below the binary folder; the trailing slash lets file names
// be appended directly.
std::string BuiltFolder()
{
    return BinaryDir() + "/share/korv/";
}

// On a failed read this records the status message and returns an empty file, so the checks that
// follow fail instead of the test crashing.
CLanguageFile ReadBuilt(const char* name)
{
    Result<CLanguageFile> file = CLanguageFile::Read(BuiltFolder() + name);
    EXPECT_TRUE(file.ok()) << file.status().message();
    return file.ok() ? std::move(file).value() : CLanguageFile{};
}

// The ids a header names: "inline constexpr <Type> <name> = <number>;" in namespace `ns`.
std::map<std::string, std::uint32_t> NamedIds(const std::string& header, const std::string& type, const std::string& ns = "")
{
    std::string text = ReadFileText(SourceDir() + "/src/seams/" + header);
    if (!ns.empty()) {
        // Limits the search to the text between "namespace ns {" and its closing comment, so ids
        // of the same type in other namespaces are left out.
        std::size_t begin = text.find("namespace " + ns + " {");
        std::size_t end = text.find("}  // namespace " + ns);
        EXPECT_NE(begin, std::string::npos);
        text = text.substr(begin, end - begin);
    }
    std::map<std::string, std::uint32_t> ids;
    // Only declarations spelled exactly this way, with a decimal number, are matched.
    std::regex declaration("inline constexpr " + type + " (\\w+) = (\\d+);");
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
        ids[(*it)[1]] = static_cast<std::uint32_t>(std::stoul((*it)[2]));
    // An empty map means the regex matched nothing, which would let the calling loops pass without
    // checking anything, so that case fails here.
    EXPECT_FALSE(ids.empty()) << header;
    return ids;
}

void CollectCommands(const std::vector<MenuItem>& items, std::set<std::uint32_t>& out)
{
    // Recurses into every item's children, so commands in popups at any depth are collected; only
    // Command items add an id.
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Command) out.insert(item.command);
        CollectCommands(item.items, out);
    }
}

// Every mnemonic that two siblings share, at every level below `path`, as
// "path: x is taken by E&xport and E&xit".
void CollectClashes(const std::vector<MenuItem>& items, const std::string& path, std::vector<std::string>& out)
{
    std::map<std::string, std::vector<std::string>> owners;
    for (const MenuItem& item : items) {
        // A separator has no text and so takes no mnemonic.
        if (item.kind == MenuItem::Kind::Separator) continue;
        if (std::string m = Mnemonic(item.text); !m.empty()) owners[m].push_back(item.text);
        // A popup's own mnemonic competes with its siblings, and its children are checked as a
        // separate level under a longer path.
        if (item.kind == MenuItem::Kind::Popup) CollectClashes(item.items, path + " > " + item.text, out);
    }
    // Clashes from nested levels are appended during the loop above, so they come before the
    // clashes of this level, which come in std::map key order.
    for (const auto& [mnemonic, texts] : owners) {
        if (texts.size() < 2) continue;
        std::string clash = path + ": " + mnemonic + " is taken by";
        // For two owners this builds " E&xport... and E&Xit" after the prefix.
        for (std::size_t i = 0; i < texts.size(); ++i) clash += (i ? " and " : " ") + texts[i];
        out.push_back(clash);
    }
}

std::vector<std::string> MnemonicClashes(const CLanguageFile& file)
{
    std::vector<std::string> clashes;
    // Each menu resource is checked from its top level, with the path starting "menu <id>".
    for (const auto& [id, menu] : file.Menus()) CollectClashes(menu.items, "menu " + std::to_string(id), clashes);
    return clashes;
}

TEST(LanguageFiles, EnglishDefinesEveryNamedStringAndItsDocumentedRanges)
{
    CLanguageFile english = ReadBuilt("drvnenu.lng");
    for (const auto& [name, id] : NamedIds("StringIds.h", "StringId"))
        EXPECT_FALSE(english.String(id).empty()) << name << " = " << id;
    // Ranges written in the header's comments as "first..last" are defined throughout.
    std::string header = ReadFileText(SourceDir() + "/src/seams/StringIds.h");
    // Every id from first to last inclusive is checked, including ids that the header gives no
    // name.
    std::regex range("// (\\d+)\\.\\.(\\d+)");
    for (std::sregex_iterator it(header.begin(), header.end(), range), end; it != end; ++it)
        for (std::uint32_t id = std::stoul((*it)[1]); id <= std::stoul((*it)[2]); ++id)
            EXPECT_FALSE(english.String(id).empty()) << "range " << (*it)[0] << ": " << id;
}

TEST(LanguageFiles, EnglishDefinesEveryNamedResourceAndReachesEveryCommand)
{
    CLanguageFile english = ReadBuilt("drvnenu.lng");
    auto res = NamedIds("CommandIds.h", "ResourceId", "res");
    EXPECT_NE(english.GetMenu(res["kMenuMain"]), nullptr);
    EXPECT_NE(english.GetMenu(res["kMenuJob"]), nullptr);
    // The job tree swaps the first popup of one of these into the job window's menu bar.
    for (const char* popup : {"kMenuJobPopup", "kMenuWastebasketPopup"}) {
        const Menu* menu = english.GetMenu(res[popup]);
        // The menu must exist, have items and start with a popup; short-circuiting keeps a null
        // menu from being dereferenced.
        EXPECT_TRUE(menu && !menu->items.empty() && menu->items.front().kind == MenuItem::Kind::Popup) << popup;
    }
    EXPECT_NE(english.GetToolbar(res["kToolbarMain"]), nullptr);
    EXPECT_FALSE(english.GetAccelerators(res["kAccelMain"]).empty());
    EXPECT_FALSE(english.GetAccelerators(res["kAccelDocument"]).empty());
    EXPECT_NE(english.GetIcon(res["kIconMain"]), nullptr);
    EXPECT_NE(english.GetIcon(res["kIconDocument"]), nullptr);
    EXPECT_NE(english.GetBitmap(res["kBitmapToolbar"]), nullptr);
    // The About dialog needs both its caption and its OK button text.
    for (std::uint32_t control : {res["kCaption"], res["IDOK"]})
        EXPECT_FALSE(english.DialogText(res["kDialogAbout"], control).empty()) << control;

    // A command counts as reachable through a menu item at any depth or through a toolbar button;
    // toolbar separators add 0.
    std::set<std::uint32_t> reachable;
    for (const auto& [id, menu] : english.Menus()) CollectCommands(menu.items, reachable);
    for (const auto& [id, buttons] : english.Toolbars())
        for (const ToolbarButton& b : buttons) reachable.insert(b.command);
    for (const auto& [name, id] : NamedIds("CommandIds.h", "CommandId", "cmd"))
        EXPECT_TRUE(reachable.count(id)) << name << " = " << id << " is in no menu or toolbar";
    // An accelerator may only point at a command that a menu or a toolbar also offers.
    for (std::uint32_t table : {res["kAccelMain"], res["kAccelDocument"]})
        for (const Accelerator& a : english.GetAccelerators(table))
            EXPECT_TRUE(reachable.count(a.command)) << a.key;
}

TEST(LanguageFiles, AllSixDefineTheSameIdsAndParseCleanly)
{
    CLanguageFile english = ReadBuilt("drvnenu.lng");
    // Collects the keys of any of the file's maps in their sorted order, so comparing the vectors
    // compares id sets while the texts may differ.
    auto keys = [](const auto& map) {
        std::vector<typename std::decay_t<decltype(map)>::key_type> out;
        for (const auto& entry : map) out.push_back(entry.first);
        return out;
    };
    for (const char* name : CLanguageLibrary::kFileNames) {
        SCOPED_TRACE(name);
        CLanguageFile file = ReadBuilt(name);
        // A translation must parse without a single skipped line.
        EXPECT_EQ(file.SkippedLines(), 0);
        EXPECT_EQ(keys(file.Strings()), keys(english.Strings()));
        EXPECT_EQ(keys(file.Menus()), keys(english.Menus()));
        EXPECT_EQ(keys(file.Toolbars()), keys(english.Toolbars()));
        EXPECT_EQ(keys(file.DialogTexts()), keys(english.DialogTexts()));
        EXPECT_EQ(keys(file.Icons()), keys(english.Icons()));
        EXPECT_EQ(keys(file.Bitmaps()), keys(english.Bitmaps()));
        // Accelerator tables are compared by their sizes only.
        for (std::uint32_t table : {res::kAccelMain, res::kAccelDocument})
            EXPECT_EQ(file.GetAccelerators(table).size(), english.GetAccelerators(table).size());
        // Sub-test names are stored in databases: one text in every language.
        for (StringId id = ids::kSubTestNameFirst; id <= ids::kSubTestNameLast; ++id) {
            // Each sub-test name must be present and identical to the English one.
            EXPECT_FALSE(file.String(id).empty()) << id;
            EXPECT_EQ(file.String(id), english.String(id)) << id;
        }
        // So are the ends of swept rows, and the exports find a far-end row by its "FE".
        EXPECT_EQ(file.String(ids::kNearEnd), "NE");
        EXPECT_EQ(file.String(ids::kFarEnd), "FE");
    }
}

// Alt and a letter must reach one item: within each menu bar and each popup no two
// siblings share a mnemonic, in every language.
TEST(LanguageFiles, NoTwoSiblingMenuItemsShareAMnemonic)
{
    for (const char* name : CLanguageLibrary::kFileNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MnemonicClashes(ReadBuilt(name)), std::vector<std::string>{});
    }
}

TEST(LanguageFiles, MnemonicCheckFindsClashesAtEveryLevel)
{
    // A file built for the checker: E&xport and E&Xit clash on x although their cases differ,
    // &&Print clashes with nothing, the separator is passed over, &Edit and T&est clash on e at
    // the top level, and "(&J)" after non-Latin text gives a mnemonic of its own.
    Result<CLanguageFile> file = CLanguageFile::Parse(std::string(CLanguageFile::kMagic) +
                                                      "\nmenu\t94\npopup\t&File\nitem\t1\tE&xport...\n"
                                                      "item\t2\t&&Print\nseparator\nitem\t3\tE&Xit\nend\n"
                                                      "popup\t&Edit\nitem\t4\t&Cut\nend\npopup\tT&est\n"
                                                      "item\t5\t日本語 (&J)\nitem\t6\tNo mnemonic\nend\nend\n");
    ASSERT_TRUE(file.ok());
    // The nested clash under &File comes first, because recursion reports it before the top level
    // reports its own clashes.
    EXPECT_EQ(MnemonicClashes(file.value()),
              (std::vector<std::string>{"menu 94 > &File: x is taken by E&xport... and E&Xit",
                                        "menu 94: e is taken by &Edit and T&est"}));
}

TEST(LanguageFiles, EnglishCatalogueLoadsEveryStringWithClassesByNumber)
{
    CLanguageLibrary library(BuiltFolder());
    int language = 0;
    // Index 0 chooses English; no user interface is passed.
    ASSERT_TRUE(library.Load(language, nullptr));
    CCableTypeCatalog catalog;
    {
        // The library is the string source only for the scope of this block, so the catalogue
        // draws its entries from the English file.
        ScopedGlobals english({.strings = &library});
        catalog.Load();
    }
    EXPECT_EQ(catalog.NameCount(), 140u);
    EXPECT_EQ(catalog.NumberCount(), 140u);
    for (StringId id = ids::kCableTypeFirst; id <= ids::kCableTypeLast; ++id) {
        std::optional<CCableType> entry = CCableTypeCatalog::ParseEntry(library.String(id));
        ASSERT_TRUE(entry) << id;
        // The class follows the hundreds of the number: 1712 / 100 = 17 gives 'F', 1650 gives 'C',
        // and 1250 / 100 = 12 gives 'T'.
        char expected = entry->m_nNumber / 100 == 16 ? 'C' : entry->m_nNumber / 100 == 17 ? 'F' : 'T';
        EXPECT_EQ(entry->m_cClass, expected) << id;
        // Numbers must lie within 1000..1799.
        EXPECT_TRUE(entry->m_nNumber >= 1000 && entry->m_nNumber < 1800) << id;
        for (const std::string* text : {&entry->m_strName, &entry->m_strText2, &entry->m_strText3})
            EXPECT_LE(text->size(), 32u) << id << ": stored in a Cable field of 32 characters";
    }
}

// A data folder of our own making: English only, or nothing.
class LanguageLibraryTest : public testing::Test {
protected:
    void CopyEnglish()
    {
        // Only the English file is put into the fixture's data folder.
        std::filesystem::copy_file(BuiltFolder() + "drvnenu.lng", data.Path("drvnenu.lng"));
    }
    TempFolder data;
    FakeUserInterface ui;
    // Refusals are logged: into a folder of the test's, never the folder the test runs in.
    TempFolder logs;
    // Declared after logs, so it is built after that folder exists and undone before the folder is
    // removed.
    ScopedGlobals logFolder{{.logFolder = logs.Path()}};
};

TEST_F(LanguageLibraryTest, MissingFileFallsBackToEnglishWithBothNotices)
{
    CopyEnglish();
    CLanguageLibrary library(data.Path(""));
    // Index 2 names drvndeu.lng, which is not in the folder, so Load must fall back to English and
    // write 0 back into the index.
    int language = 2;
    EXPECT_FALSE(library.Load(language, &ui));
    EXPECT_EQ(language, 0);
    EXPECT_EQ(library.FileName(), "drvnenu.lng");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Unable to access Language Resource File (drvndeu.lng).");
    EXPECT_EQ(ui.messages[1].text, "Attempt to switch to Language Resource File (drvnenu.lng).");
    for (const auto& m : ui.messages) EXPECT_EQ(m.flags, mb::kOk | mb::kIconStop);
    // After the fallback the texts come from the English file.
    EXPECT_EQ(library.String(ids::kSubTestLength), "Length");
}

// Each damaged file counts as missing: both notices, English in its place, and the reason in
// the log. None may hang the start or take memory (a pipe, an endless device).
TEST_F(LanguageLibraryTest, DamagedFileCountsAsMissingAndTheLogSaysWhy)
{
    CopyEnglish();
    const std::string english = ReadFileText(data.Path("drvnenu.lng"));
    TempFolder log;
    // This test's own log folder overrides the fixture's, so each case reads the reason from a
    // known file.
    ScopedGlobals globals{{.logFolder = log.Path()}};
    // Index 1 names this file, so each case below damages the file that Load will try first.
    const std::string french = data.Path("drvnfra.lng");
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"not a language file", [&] {
             static const char kExe[] = "MZ\x90\0 not a language file";
             // sizeof minus one drops the terminating NUL, and the length-taking constructor keeps
             // the embedded NUL byte.
             WriteFileText(french, std::string(kExe, sizeof kExe - 1));
         }},
        {"header only", [&] { WriteFileText(french, english.substr(0, english.find('\n') + 1)); }},
        {"cut in half", [&] { WriteFileText(french, english.substr(0, english.size() / 2)); }},
        {"a folder", [&] { std::filesystem::create_directory(french); }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", french); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(french.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        // Removes whatever the previous case left (a file, a folder, a link or a pipe) and the
        // previous log, so each case starts clean.
        std::filesystem::remove_all(french);
        std::filesystem::remove_all(log.Path("korv.err"));
        c.make();
        ui.messages.clear();
        CLanguageLibrary library(data.Path(""));
        int language = 1;
        EXPECT_FALSE(library.Load(language, &ui)) << c.name;
        EXPECT_EQ(ui.messages.size(), 2u) << c.name;
        EXPECT_EQ(language, 0) << c.name;
        EXPECT_EQ(library.String(ids::kSubTestLength), "Length") << c.name;
        const std::string logged = ReadFileText(log.Path("korv.err"));
        // The log must hold the notice followed by the full path of the file that was refused.
        EXPECT_NE(logged.find("Unable to access Language Resource File (drvnfra.lng). " + french), std::string::npos)
            << c.name << ": " << logged;
    }
}

// With no language file to draw from, whatever the language chosen, one built-in box names
// each folder looked in, with why there, and what to do; the texts stay empty.
TEST_F(LanguageLibraryTest, WithoutAnyLanguageFileOneBoxNamesWhereItLookedInEveryLanguage)
{
    // The box is built in and does not come from a language file, so its text is the same for
    // English and for Japanese.
    for (int chosen : {0, CLanguageLibrary::kJapanese}) {
        ui.messages.clear();
        // Each folder comes with the reason it was searched, and the box lists them in this order.
        CLanguageLibrary library(data.Path(""), {{"/opt/korv/bin/", "the program's folder"},
                                                 {data.Path(""), "../share/korv beside the program"}});
        int language = chosen;
        EXPECT_FALSE(library.Load(language, &ui));
        EXPECT_EQ(language, 0);
        ASSERT_EQ(ui.messages.size(), 1u) << chosen;
        EXPECT_EQ(ui.messages[0].text,
                  "korv found no language file (drvnenu.lng) in the folders where it looks for its data:\n"
                  "/opt/korv/bin/ (the program's folder)\n" +
                      data.Path("") +
                      " (../share/korv beside the program)\n\n"
                      "Install korv again, so that its data folder share/korv lies beside the program's folder "
                      "(../share/korv from there), or set KORV_DATA_DIR to the folder that holds drvnenu.lng.")
            << chosen;
        EXPECT_EQ(ui.messages[0].flags, mb::kOk | mb::kIconStop);
        // No file is loaded at all, so every string reads back as "".
        EXPECT_EQ(library.File(), nullptr);
        EXPECT_EQ(library.String(ids::kSubTestLength), "");
    }
}

TEST_F(LanguageLibraryTest, FailedSwitchWithoutEnglishKeepsTheFileInUse)
{
    std::filesystem::copy_file(BuiltFolder() + "drvndeu.lng", data.Path("drvndeu.lng"));
    CLanguageLibrary library(data.Path(""));
    int language = 2;
    ASSERT_TRUE(library.Load(language, &ui));
    // Kept to check that the failed load neither replaces nor frees the file in use.
    const CLanguageFile* german = library.File();
    const std::string text = library.String(ids::kNoUploadableTester);
    // German is removed after loading and English was never there, so the switch to index 1 has
    // neither its file nor a fallback.
    std::filesystem::remove(data.Path("drvndeu.lng"));

    language = 1;
    EXPECT_FALSE(library.Load(language, &ui));
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(library.File(), german) << "the windows still draw from it";
    EXPECT_EQ(library.String(ids::kNoUploadableTester), text);
    // The index returns to 2, the file still in use, rather than 0.
    EXPECT_EQ(language, 2) << "the index names the file in use";
    EXPECT_EQ(library.FileName(), "drvndeu.lng");
}

TEST_F(LanguageLibraryTest, IndexOutsideRangeLoadsEnglishAndIsKept)
{
    CopyEnglish();
    CLanguageLibrary library(data.Path(""));
    int language = 9;
    // An index past the six files loads English without any notice and leaves the index at 9.
    EXPECT_TRUE(library.Load(language, &ui));
    EXPECT_EQ(language, 9);
    EXPECT_EQ(library.FileName(), "drvnenu.lng");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LanguageLibraryTest, ExistenceFlagsFollowTheFilesInIndexOrder)
{
    CopyEnglish();
    WriteFileText(data.Path("drvnita.lng"), "");
    std::filesystem::create_directory(data.Path("drvnjap.lng"));  // a folder is no file
    CLanguageLibrary library(data.Path(""));
    // Only existence counts: the empty drvnita.lng counts as present, while a folder under a
    // language file's name does not.
    EXPECT_EQ(library.CheckLanguageLibraries(), (std::array<bool, 6>{true, false, false, true, false, false}));
}

// The build step itself: a translation replaces English entries by id and keeps the rest.
TEST(LanguageBuild, TranslationReplacesEnglishEntriesById)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.Path("en"));
    std::filesystem::create_directory(dir.Path("de"));
    // The last line has no newline and must still be read; "# English" is a comment.
    WriteFileText(dir.Path("en/strings.txt"), "# English\n4\tLength\n146\tThe log; cannot open\n147\tSaved");
    WriteFileText(dir.Path("en/dialogs.txt"), "dialog\t100\t0\tAbout\n");
    WriteFileText(dir.Path("en/images.txt"), "# pictures\nicon\t98\tmain.png\n");
    // The icon's bytes come from this file named in images.txt.
    WriteFileText(dir.Path("en/main.png"), std::string("\x89PNG\r\n", 6));
    WriteFileText(dir.Path("de/strings.txt"), "146\tDas Protokoll; nicht offen\n");
    WriteFileText(dir.Path("de/dialogs.txt"), "dialog\t100\t0\tInfo\n");
    // Runs CMake in script mode with the English folder, the translation folder and the output
    // path; 2>&1 puts error output into out for the failure message.
    std::string command = "cmake -DENGLISH=" + dir.Path("en") + " -DOWN=" + dir.Path("de") + " -DOUT=" +
                          dir.Path("de.lng") + " -P " + SourceDir() + "/cmake/BuildLanguage.cmake 2>&1";
    std::string out;
    ASSERT_EQ(RunCommand(command, &out), 0) << out;
    Result<CLanguageFile> file = CLanguageFile::Read(dir.Path("de.lng"));
    ASSERT_TRUE(file.ok()) << file.status().message();
    EXPECT_EQ(file->SkippedLines(), 0);
    // Id 4 exists only in English and is kept, 146 is replaced by the German text, and 147 is kept
    // from English.
    EXPECT_EQ(file->String(4), "Length");
    EXPECT_EQ(file->String(146), "Das Protokoll; nicht offen");
    EXPECT_EQ(file->String(147), "Saved");
    EXPECT_EQ(file->DialogText(100, 0), "Info");
    ASSERT_NE(file->GetIcon(98), nullptr);
    // The translation has no images.txt, so the English icon is kept, its bytes copied unchanged
    // from main.png.
    EXPECT_EQ(*file->GetIcon(98), (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n'}));
}

}  // namespace
