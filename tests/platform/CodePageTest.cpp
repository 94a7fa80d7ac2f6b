#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, DriverByteChoosesCodePage)
{
    EXPECT_EQ(CodePageFromDriver(0x03), CodePage::Cp1252);
    EXPECT_EQ(CodePageFromDriver(0x00), CodePage::Cp1252);
    EXPECT_EQ(CodePageFromDriver(0x13), CodePage::Cp932);
    EXPECT_EQ(CodePageFromDriver(0x7B), CodePage::Cp932);
    EXPECT_EQ(DriverFromCodePage(CodePage::Cp932), 0x13);
    EXPECT_EQ(DriverFromCodePage(CodePage::Cp1252), 0x03);
}

TEST(CodePage, Cp1252RoundTrip)
{
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC" "5";  // "Café €5"
    const std::string stored = FromUtf8(utf8, CodePage::Cp1252);
    EXPECT_EQ(stored, "Caf\xE9 \x80" "5");
    EXPECT_EQ(ToUtf8(stored, CodePage::Cp1252), utf8);
}

TEST(CodePage, Cp932RoundTrip)
{
    const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC";  // "日本"
    const std::string stored = FromUtf8(utf8, CodePage::Cp932);
    EXPECT_EQ(stored, "\x93\xFA\x96\x7B");
    EXPECT_EQ(ToUtf8(stored, CodePage::Cp932), utf8);
}

// Bytes a tester sent are read and written back unchanged, those the code page leaves
// undefined too, and what was read is never refused as unstorable.
TEST(CodePage, StoredBytesSurviveAReadAndAWrite)
{
    struct Case {
        const char* name;
        CodePage cp;
        std::string stored;
    };
    const Case cases[] = {
        {"accented letters", CodePage::Cp1252, "B\xFCro \xE9\xF1\xDF"},
        {"undefined in cp1252", CodePage::Cp1252, "\x81\x8D\x8F\x90\x9D"},
        {"kanji", CodePage::Cp932, "\x93\xFA\x96\x7B"},
        {"single bytes undefined in cp932", CodePage::Cp932, "a\x80\xA0\xFD\xFE\xFF" "b"},
        {"an undefined pair", CodePage::Cp932, "\xEB\x40\x93\xFA"},
        {"a lead byte at the end", CodePage::Cp932, "\x93\xFA\x81"},
    };
    for (const Case& c : cases) {
        const std::string text = ToUtf8(c.stored, c.cp);
        EXPECT_EQ(FromUtf8(text, c.cp), c.stored) << c.name;
        EXPECT_TRUE(UnstorableCharacters(text, c.cp).empty()) << c.name;
    }
    // The bytes cp932 keeps read as characters of their own, never as a replacement mark.
    EXPECT_EQ(ToUtf8("\x80", CodePage::Cp932).find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks)
{
    EXPECT_EQ(FromUtf8("a\xE6\x97\xA5" "b", CodePage::Cp1252), "a?b");  // no CJK in cp1252
    EXPECT_EQ(FromUtf8("a\xFF" "b", CodePage::Cp1252), "a?b");          // not UTF-8
    EXPECT_EQ(ToUtf8("\x81", CodePage::Cp1252), "\xC2\x81");            // undefined in cp1252: kept as U+0081
}

// What a dialog or the table layer refuses, named character by character, and what a length
// limit counts.
TEST(CodePage, CheckedConversionNamesWhatTheCodePageCannotHold)
{
    struct Case {
        const char* name;
        std::string utf8;
        CodePage cp;
        std::vector<std::string> refused;
        std::size_t storedLength;
    };
    const Case cases[] = {
        {"Ascii", "Site 4", CodePage::Cp1252, {}, 6},
        {"Cp1252Accents", "Caf\xC3\xA9 \xE2\x82\xAC", CodePage::Cp1252, {}, 6},
        // "Łódź": ó is in cp1252, Ł and ź are not.
        {"PolishInCp1252", "\xC5\x81\xC3\xB3" "d\xC5\xBA", CodePage::Cp1252, {"\xC5\x81", "\xC5\xBA"}, 4},
        {"EachCharacterOnce", "\xC5\x81\xC5\x81x\xC5\x81", CodePage::Cp1252, {"\xC5\x81"}, 4},
        {"KanjiInCp932", "\xE6\x97\xA5\xE6\x9C\xAC", CodePage::Cp932, {}, 4},
        {"KanjiInCp1252", "a\xE6\x97\xA5", CodePage::Cp1252, {"\xE6\x97\xA5"}, 2},
        {"MalformedUtf8", "a\xFF" "b", CodePage::Cp932, {"\xEF\xBF\xBD"}, 3},
        // Bytes cp1252 leaves undefined come back as the byte they were read from.
        {"UndefinedCp1252Byte", "\xC2\x81", CodePage::Cp1252, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnstorableCharacters(c.utf8, c.cp), c.refused);
        EXPECT_EQ(StoredLength(c.utf8, c.cp), c.storedLength);
        Result<std::string> stored = FromUtf8Checked(c.utf8, c.cp);
        EXPECT_EQ(stored.ok(), c.refused.empty());
        if (stored.ok()) {
            EXPECT_EQ(ToUtf8(*stored, c.cp), c.utf8);
        } else {
            EXPECT_EQ(stored.status().code(), Errc::BadFormat);
            for (const std::string& refused : c.refused)
                EXPECT_NE(stored.status().message().find("\"" + refused + "\""), std::string::npos);
        }
    }
}

TEST(CodePage, CutNeverSplitsADoubleByteCharacter)
{
    const std::string stored = "ab\x93\xFA";  // 'a', 'b', one double-byte character
    EXPECT_EQ(CutToWidth(stored, CodePage::Cp932, 3), "ab");
    EXPECT_EQ(CutToWidth(stored, CodePage::Cp932, 4), stored);
    EXPECT_EQ(CutToWidth(stored, CodePage::Cp1252, 3), "ab\x93");
    EXPECT_EQ(CutToWidth("", CodePage::Cp932, 0), "");
}

}  // namespace
