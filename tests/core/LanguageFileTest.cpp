/*
 * Tests the parser of language files, which must start with CLanguageFile::kMagic on a line of its
 * own, followed by tab-separated lines that define strings, menus, toolbars, accelerators, dialog
 * texts and hex-coded icons and bitmaps. File and Parsed turn a bare body into a whole file and
 * parse it, so each test states only the lines it is about. The tests cover refusal of a wrong
 * first line, escapes and CRLF line ends, later definitions replacing earlier ones, nested blocks,
 * damaged lines skipped one at a time, a menu depth cap, and reading a file that is not there.
 */
#include "core/LanguageFile.h"

#include <string>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// Puts the magic line and its newline in front of the body, so any body becomes a complete file.
std::string File(const std::string& body)
{
    return std::string(CLanguageFile::kMagic) + "\n" + body;
}

// A body that does not parse records a failure but still returns an empty file, so the caller's
// own expectations fail one by one instead of the test stopping inside value().
CLanguageFile Parsed(const std::string& body)
{
    Result<CLanguageFile> file = CLanguageFile::Parse(File(body));
    EXPECT_TRUE(file.ok());
    return file.ok() ? std::move(file).value() : CLanguageFile{};
}

TEST(LanguageFile, RefusesTextWithoutTheFirstLine)
{
    // None of these texts starts with the exact magic line, so the parse must fail with BadFormat
    // and yield no file at all.
    for (const char* text : {"", "146\tText\n", "KORV-LANGUAGE\t2\n146\tText\n", "korv-language\t1\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CLanguageFile::Parse(text).status().code(), Errc::BadFormat);
    }
}

TEST(LanguageFile, ReadsStringsWithEscapesAndCrLf)
{
    // The C++ escapes leave a backslash and a letter in the file text, which the parser turns into
    // a newline, a tab or one backslash; %1 is kept as written. Only the tab after the id splits
    // the line, so a raw tab later stays in the text.
    CLanguageFile file = Parsed("# comment\r\n\r\n146\tLine one\\nTab\\there \\\\ %1\r\n147\tKeeps\ta raw tab\n148\t\n");
    EXPECT_EQ(file.String(146), "Line one\nTab\there \\ %1");
    EXPECT_EQ(file.String(147), "Keeps\ta raw tab");
    // An id defined with empty text and an id never defined (149) both read back as "".
    EXPECT_EQ(file.String(148), "");
    EXPECT_EQ(file.String(149), "");
    // Comment lines and blank CRLF lines are not damage, so none of them counts as skipped.
    EXPECT_EQ(file.SkippedLines(), 0);
}

TEST(LanguageFile, LaterDefinitionsReplaceEarlierOnes)
{
    // Each kind of entry is defined twice, and the second definition must replace the first as a
    // whole.
    CLanguageFile file = Parsed(
        "146\tEnglish\n"
        "menu\t98\npopup\t&File\nitem\t57600\t&New\nend\nend\n"
        "dialog\t100\t0\tAbout\n"
        "accel\t98\tCtrl+N\t57600\n"
        "146\tDeutsch\n"
        "menu\t98\npopup\t&Datei\nend\nend\n"
        "dialog\t100\t0\tInfo\n"
        "accel\t98\tCtrl+N\t57601\n");
    EXPECT_EQ(file.String(146), "Deutsch");
    ASSERT_NE(file.GetMenu(98), nullptr);
    // One popup, not two: the later menu 98 replaces the earlier one rather than merging with it.
    ASSERT_EQ(file.GetMenu(98)->items.size(), 1u);
    EXPECT_EQ(file.GetMenu(98)->items[0].text, "&Datei");
    EXPECT_TRUE(file.GetMenu(98)->items[0].items.empty());
    EXPECT_EQ(file.DialogText(100, 0), "Info");
    ASSERT_EQ(file.GetAccelerators(98).size(), 1u);
    // The later accelerator table also replaces the earlier one; it is not appended to it.
    EXPECT_EQ(file.GetAccelerators(98)[0].command, 57601u);
}

TEST(LanguageFile, BuildsNestedMenusAndToolbars)
{
    // Each "end" closes the innermost open block: the first closes &Language, the second &Options,
    // the third menu 98.
    CLanguageFile file = Parsed(
        "menu\t98\n"
        "popup\t&Options\n"
        "item\t32808\t&Font...\n"
        "separator\n"
        "popup\t&Language\n"
        "item\t32792\t&English\n"
        "end\n"
        "end\n"
        "end\n"
        "toolbar\t98\nbutton\t57600\t0\nseparator\nbutton\t57601\t1\nend\n");
    const Menu* menu = file.GetMenu(98);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 1u);
    const MenuItem& options = menu->items[0];
    EXPECT_EQ(options.kind, MenuItem::Kind::Popup);
    ASSERT_EQ(options.items.size(), 3u);
    EXPECT_EQ(options.items[0].command, 32808u);
    EXPECT_EQ(options.items[1].kind, MenuItem::Kind::Separator);
    ASSERT_EQ(options.items[2].items.size(), 1u);
    EXPECT_EQ(options.items[2].items[0].text, "&English");

    const std::vector<ToolbarButton>* toolbar = file.GetToolbar(98);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EQ(toolbar->size(), 3u);
    // A toolbar separator is stored as a button whose command is 0.
    EXPECT_EQ((*toolbar)[1].command, 0u);
    EXPECT_EQ((*toolbar)[2].image, 1);
}

TEST(LanguageFile, DecodesImagesFromHex)
{
    // Hex digits are read in either case, two digits to a byte, so "FFd8" gives 0xff, 0xd8.
    CLanguageFile file = Parsed("icon\t98\t89504e47\nbitmap\t98\tFFd8\n");
    ASSERT_NE(file.GetIcon(98), nullptr);
    EXPECT_EQ(*file.GetIcon(98), (std::vector<std::uint8_t>{0x89, 0x50, 0x4e, 0x47}));
    EXPECT_EQ(*file.GetBitmap(98), (std::vector<std::uint8_t>{0xff, 0xd8}));
    // An id with no icon gives nullptr, not an empty vector.
    EXPECT_EQ(file.GetIcon(99), nullptr);
}

// Each line is damaged in one way; it is skipped, and nothing it names comes into being.
const char* const kDamagedLines[] = {
    "146",                       // no tab
    "-1\tnegative id",
    "4294967296\tid past 32 bits",
    "12x\tnot a number",
    "item\t57600\tNo menu open",
    "popup\tNo menu open",
    "button\t57600\t0",          // no toolbar open
    "separator",                 // nothing open
    "end",                       // nothing open
    "menu",
    "menu\tx",
    "toolbar\t",
    "accel\t98\t\t57600",        // no key
    "accel\t98\tCtrl+N",
    "dialog\t100\t0",            // no text field
    "dialog\tx\t0\tText",
    "icon\t98\t8950zz",
    "icon\t98\t895",             // odd digit count
    "icon\t98\t",
    "bitmap\t98",
    "unknown\t1\t2",
    "separator extra",
};

// A good line follows each damaged one, which shows that the parse goes on after a skip.
TEST(LanguageFile, DamagedLinesAreSkippedAndDefineNothing)
{
    for (const char* line : kDamagedLines) {
        SCOPED_TRACE(line);
        CLanguageFile file = Parsed(std::string(line) + "\n200\tafter\n");
        // Exactly one line is skipped, so the line after the damaged one is read normally.
        EXPECT_EQ(file.SkippedLines(), 1);
        EXPECT_EQ(file.Strings().size(), 1u);
        EXPECT_EQ(file.String(200), "after");
        EXPECT_TRUE(file.Menus().empty());
        EXPECT_TRUE(file.Toolbars().empty());
        EXPECT_TRUE(file.DialogTexts().empty());
        EXPECT_TRUE(file.Icons().empty());
        EXPECT_TRUE(file.Bitmaps().empty());
        EXPECT_TRUE(file.GetAccelerators(98).empty());
    }
}

// Fifty nested popups go past the parser's depth cap, and menu 94 ends with its popup and the menu
// itself still open when the text runs out.
TEST(LanguageFile, DeepMenusAreCutAndUnclosedBlocksEnd)
{
    std::string body = "menu\t98\n";
    for (int i = 0; i < 50; ++i) body += "popup\tLevel\n";
    body += "item\t1\tDeep\n";
    for (int i = 0; i < 50; ++i) body += "end\n";
    body += "end\nmenu\t94\npopup\tUnclosed\nitem\t2\tTwo\n";
    CLanguageFile file = Parsed(body);
    int depth = 0;
    // Follows the first child down for as long as it has children, counting the levels below the
    // first popup.
    for (const MenuItem* item = &file.GetMenu(98)->items.at(0); !item->items.empty(); item = &item->items[0]) ++depth;
    EXPECT_LE(depth, 8);
    ASSERT_NE(file.GetMenu(94), nullptr);
    // The block left open at the end of the text is still stored, with item 2 reachable inside its
    // popup.
    EXPECT_EQ(file.GetMenu(94)->items.at(0).items.at(0).command, 2u);
}

TEST(LanguageFile, ReadOfMissingFileIsNotFound)
{
    TempFolder dir;
    // A missing file gives NotFound, which callers can tell apart from BadFormat.
    EXPECT_EQ(CLanguageFile::Read(dir.Path("drvnenu.lng")).status().code(), Errc::NotFound);
}

}  // namespace
