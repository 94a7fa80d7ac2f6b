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

TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks)
{
    EXPECT_EQ(FromUtf8("a\xE6\x97\xA5" "b", CodePage::Cp1252), "a?b");  // no CJK in cp1252
    EXPECT_EQ(FromUtf8("a\xFF" "b", CodePage::Cp1252), "a?b");          // not UTF-8
    EXPECT_EQ(ToUtf8("\x81", CodePage::Cp1252), "\xC2\x81");            // undefined in cp1252: kept as U+0081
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
