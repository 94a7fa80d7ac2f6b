/*
 * Checks CIniProfile, a reader and writer of INI text. Parse builds a profile, Get, GetInt and
 * GetList look values up, Set and SetList change it in place, and ToText writes it back with
 * unknown sections, comments and order kept. Most checks parse, edit and render, then parse the
 * rendered text again, which must give the same text. ReadFile and WriteFile are tried on a
 * temporary folder, and Python's configparser reads a written file as an independent reader.
 */
#include "platform/IniProfile.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// Section names match in any case, yet the two folder headers that differ only in case stay two
// sections. Each header's name runs to its last closing bracket, so the brackets inside the folder
// name are kept.
const char kFile[] =
    "; written by hand\n"
    "[SerialPort]\n"
    "Baud=57600\n"
    "  Port = COM2: \n"
    "[Unknown Section]\n"
    "Kept=as it was\n"
    "# a comment\n"
    "[/home/ann/Jobs 2024/Site ]A]/]\n"
    "Last Modified=03/04/2024 10:11:12\n"
    "[/home/ann/jobs 2024/site ]a]/]\n"
    "Last Modified=01/01/2000 00:00:00\n"
    "[serialport]\n"
    "Baud=9600\n"
    "Formula=a=b\n";

// One lookup row: name only labels the test, section and value are the section and entry asked
// for, and an empty expected means Get finds nothing.
struct Lookup {
    const char* name;
    const char* section;
    const char* value;
    std::optional<std::string> expected;
};
// Formula sits only in the second, lower-case SerialPort section, which the first one shadows, so
// it reads as missing.
const Lookup kLookups[] = {
    {"ExactCase", "SerialPort", "Baud", "57600"},
    {"SectionAnyCase", "SERIALPORT", "baud", "57600"},
    {"BlanksAroundNameAndValueDropped", "SerialPort", "Port", "COM2:"},
    {"FirstOfTwoSectionsWins", "serialport", "Baud", "57600"},
    {"ValueInLaterDuplicateSectionUnseen", "SerialPort", "Formula", std::nullopt},
    {"FolderSectionExact", "/home/ann/Jobs 2024/Site ]A]/", "Last Modified", "03/04/2024 10:11:12"},
    {"FolderSectionOtherCaseIsOtherFolder", "/home/ann/jobs 2024/site ]a]/", "Last Modified", "01/01/2000 00:00:00"},
    {"FolderSectionMissing", "/HOME/ANN/JOBS 2024/SITE ]A]/", "Last Modified", std::nullopt},
    {"CommentIsNoValue", "Unknown Section", "# a comment", std::nullopt},
    {"MissingName", "SerialPort", "Parity", std::nullopt},
};

void PrintTo(const Lookup& row, std::ostream* os) { *os << row.name; }

class IniProfileLookup : public testing::TestWithParam<Lookup> {};

TEST_P(IniProfileLookup, FindsValueAsProfileFunctionsDid)
{
    CIniProfile profile = CIniProfile::Parse(kFile);
    EXPECT_EQ(profile.Get(GetParam().section, GetParam().value), GetParam().expected);
}
// Test names come from each row's name, so those names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(Table, IniProfileLookup, testing::ValuesIn(kLookups),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(IniProfile, GetIntReadsLeadingNumberAndFallsBackOnlyWhenMissing)
{
    CIniProfile profile = CIniProfile::Parse("[Options]\nHeight=12pt\nWeight=abc\nEmpty=\n");
    // The digits before the unit are read: 12pt gives 12.
    EXPECT_EQ(profile.GetInt("Options", "Height", 8), 12);
    // A present value with no leading number, like abc or an empty one, gives 0; only a missing
    // entry returns the default.
    EXPECT_EQ(profile.GetInt("Options", "Weight", 400), 0);
    EXPECT_EQ(profile.GetInt("Options", "Empty", 7), 0);
    EXPECT_EQ(profile.GetInt("Options", "Missing", 7), 7);
}

TEST(IniProfile, RoundTripKeepsUnknownSectionsCommentsAndOrder)
{
    CIniProfile profile = CIniProfile::Parse(kFile);
    profile.Set("serialPORT", "BAUD", "19200");  // replaces in place, keeping the stored name
    profile.Set("Options", "Font", "Arial");     // new section at the end
    std::string text = profile.ToText();
    std::string expected = kFile;
    // The search finds the first Baud line, the one in the first SerialPort section that Set
    // changed; 10 is the length of Baud=57600.
    expected.replace(expected.find("Baud=57600"), 10, "Baud=19200");
    expected += "[Options]\nFont=Arial\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(CIniProfile::Parse(text).ToText(), text);
}

// Found by the fuzzer: a line ending in two CRs wrote one back, which the next read dropped.
TEST(IniProfile, WrittenTextReadsBackUnchanged)
{
    // One write must settle the text, not reproduce the input: the second rendering has to equal
    // the first.
    for (const char* text : {"[A]\r\r\nx=1\r\r\n", "\r[A]\nx\r=\r1\r", "[A]]\n[]\n=x\n"}) {
        SCOPED_TRACE(text);
        std::string written = CIniProfile::Parse(text).ToText();
        EXPECT_EQ(CIniProfile::Parse(written).ToText(), written);
    }
}

TEST(IniProfile, NewValueGoesBeforeTrailingBlankLines)
{
    CIniProfile profile = CIniProfile::Parse("[A]\nx=1\n\n[B]\ny=2\n");
    profile.Set("A", "z", "3");
    // z lands after the last entry of A, before the blank line that ends the section.
    EXPECT_EQ(profile.ToText(), "[A]\nx=1\nz=3\n\n[B]\ny=2\n");
}

// Outside text must not add sections or values: a line break becomes a blank.
TEST(IniProfile, InjectedLineBreaksCannotAddSectionsOrValues)
{
    CIniProfile profile;
    profile.Set("Operators", "O0", "Ann\r\n[Options]\nLanguage=5");
    profile.Set("/data/x\n[Evil]/", "Last Modified", "today");
    profile.Set("Operators", std::string("O1\0X", 4), "Bob");
    CIniProfile read = CIniProfile::Parse(profile.ToText());
    EXPECT_EQ(read.Sections(), (std::vector<std::string>{"Operators", "/data/x [Evil]/"}));
    // CR and LF each became a space, hence the two spaces before the bracket.
    EXPECT_EQ(read.Get("Operators", "O0"), "Ann  [Options] Language=5");
    EXPECT_EQ(read.Get("Options", "Language"), std::nullopt);
    EXPECT_EQ(read.Get("Operators", "O1 X"), "Bob");
}

TEST(IniProfile, RefusesNamesThatWouldReadBackAsSomethingElse)
{
    CIniProfile profile;
    // Each of these would read back as no entry, a split at the equals sign, a header or a
    // comment, so Set ignores it and does not even create the section.
    for (const char* name : {"", "a=b", "[Options]", "; note", "# note"}) profile.Set("S", name, "v");
    EXPECT_EQ(profile.ToText(), "");
}

TEST(IniProfile, NumberedListEndsAtFirstGapAndSetListRemovesTheRest)
{
    CIniProfile profile = CIniProfile::Parse("[Operators]\nO0=alpha\nO1=\nO2=gamma\nO4=epsilon\nother=1\n");
    // O3 is missing, so the list ends at O2 and O4 is never read; the empty O1 still counts.
    EXPECT_EQ(profile.GetList("Operators", "O", 0), (std::vector<std::string>{"alpha", "", "gamma"}));
    profile.SetList("Operators", "O", 0, {"alpha"});
    // O1, O2 and also O4 past the gap are removed; entries outside the numbering stay.
    EXPECT_EQ(profile.ToText(), "[Operators]\nO0=alpha\nother=1\n");
}

TEST(IniProfile, ReadFileOfMissingFileIsNotFound)
{
    TempFolder dir;
    auto read = CIniProfile::ReadFile(dir.Path("none.ini"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.status().code(), Errc::NotFound);
}

TEST(IniProfile, WriteFileMakesFoldersAndReplacesWhole)
{
    TempFolder dir;
    std::string path = dir.Path("config/korv/korv.ini");
    CIniProfile first;
    first.Set("A", "x", "a much longer first value");
    ASSERT_TRUE(first.WriteFile(path).ok());
    CIniProfile second;
    second.Set("A", "x", "1");
    ASSERT_TRUE(second.WriteFile(path).ok());
    // The shorter second value leaves nothing of the first behind.
    EXPECT_EQ(ReadFileText(path), "[A]\nx=1\n");
    // One entry in the folder: the written file, with no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("config/korv")), std::filesystem::directory_iterator{}), 1);
}

TEST(IniProfile, FailedWriteLeavesOldFileAndNoTemporary)
{
    TempFolder dir;
    std::string path = dir.Path("korv.ini");
    std::filesystem::create_directory(path);  // the rename over a folder fails
    CIniProfile profile;
    profile.Set("A", "x", "1");
    Status st = profile.WriteFile(path);
    EXPECT_EQ(st.code(), Errc::Io);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("")), std::filesystem::directory_iterator{}), 1);
}

// Python's configparser is an independent reader of the file we write. It lower-cases names
// unless told otherwise; we keep case so the comparison is exact.
TEST(IniProfile, ConfigParserReadsWhatWeWrite)
{
    TempFolder dir;
    std::string path = dir.Path("korv.ini");
    CIniProfile profile = CIniProfile::Parse("[Unknown]\nkeep=me\n");
    profile.Set("SerialPort", "Baud", "57600");
    profile.Set("/home/ann/My Jobs/Site [2]/", "Last Modified", "03/04/2024 10:11:12");
    profile.Set("Printing", "Left Header Text", "100% = done; #1");
    profile.Set("Operators", "O0", "Eve\n[Options]\nLanguage=5");
    ASSERT_TRUE(profile.WriteFile(path).ok());

    std::string script = dir.Path("dump.py");
    // Interpolation is off so the percent sign is plain text, strict is off so repeated sections
    // or names do not stop the read, and optionxform keeps names as written.
    WriteFileText(script,
                  "import configparser, sys\n"
                  "cp = configparser.ConfigParser(interpolation=None, strict=False)\n"
                  "cp.optionxform = str\n"
                  "cp.read(sys.argv[1], encoding='utf-8')\n"
                  "for s in cp.sections():\n"
                  "    for k, v in cp.items(s):\n"
                  "        print(s + '|' + k + '|' + v)\n");
    std::string out;
    ASSERT_EQ(RunCommand("python3 " + script + " " + path, &out), 0) << "python3 is needed (scripts/setup)";
    // The value keeps its semicolon and hash, and the line breaks given to Set come out as spaces.
    EXPECT_EQ(out,
              "Unknown|keep|me\n"
              "SerialPort|Baud|57600\n"
              "/home/ann/My Jobs/Site [2]/|Last Modified|03/04/2024 10:11:12\n"
              "Printing|Left Header Text|100% = done; #1\n"
              "Operators|O0|Eve [Options] Language=5\n");
}

}  // namespace
