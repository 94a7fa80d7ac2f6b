/*
 * Tests the error list. Add and its mapped forms push an id with its string's text and a formatted
 * detail. Report and ReportInWords show the stack through a fake user interface, append it to a
 * log file in the log folder, and then empty the list. A link or folder in the log's place is
 * refused, and the refusal is told once, until a later write succeeds, unless the user turns
 * logging off. A fixed clock makes each log line's stamp known in advance.
 */
#include "database/ErrorList.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/ProgramGlobals.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {

// Gives the list a constant clock, so every log line in these tests carries the same stamp.
std::tm FixedTime()
{
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;  // March
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 3;
    return tm;
}

class ErrorListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // 192 is the text that AddCommError adds for line status 0: the middle "Unknown" in "Port
        // error - Unknown - SerialDriver 9".
        strings.texts = {{262, "Duplicate key"}, {258, "End of file"}, {20700, "Port error"}, {192, "Unknown"}};
        list.SetClock(FixedTime);
    }
    std::string LogPath() const { return log.Path("korv.err"); }

    FakeStringSource strings;
    FakeUserInterface ui;
    TempFolder log;
    ScopedGlobals globals{{.logFolder = log.Path(), .strings = &strings, .userInterface = &ui}};
    // Built after globals, so it takes the test's log folder, strings and interface.
    CErrorList list{theGlobals};
};

// An id of 0 pushes nothing and returns 0. A real id is pushed as "<its text> - <detail>", with
// the detail formatted printf-style.
TEST_F(ErrorListTest, AddPushesIdTextAndDetailAndReturnsId)
{
    EXPECT_EQ(list.Add(0, "%s %d", "Tests", 402), 0u);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Add(262, "%s %d", "Tests", 402), 262u);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.Entries().front().GetText(), "Duplicate key - Tests 402");
}

// Each mapped add returns the id it pushed: engine 3 gives 258, tree -4 gives 385 and serial -801
// gives 20700. Code 0 pushes nothing, so three entries remain.
TEST_F(ErrorListTest, MappedAddsPushTheMappedId)
{
    EXPECT_EQ(list.AddCodeBaseError(0, "%s %d", "Table", 1), 0u);
    EXPECT_EQ(list.AddCodeBaseError(3, "%s %d", "Table", 1), 258u);
    EXPECT_EQ(list.AddTreeError(-4, "%s %d", "Tree", 1), 385u);
    EXPECT_EQ(list.AddCommError(0, 0, "%s %d", "SerialDriver", 1), 0u);
    EXPECT_EQ(list.AddCommError(-801, 0, "%s %d", "SerialDriver", 9), 20700u);
    EXPECT_EQ(list.Entries().front().GetText(), "Port error - Unknown - SerialDriver 9");
    EXPECT_EQ(list.GetCount(), 3u);
}

// With no text for 999, the separator and the detail still appear.
TEST_F(ErrorListTest, MissingStringKeepsSeparatorAndDetail)
{
    strings.echoIds = false;
    list.Add(999, "%s %d", "Tests", 1);
    EXPECT_EQ(list.Entries().front().GetText(), " - Tests 1");
}

// The detail is cut to kMaxText bytes. These are all 'x', so the two-byte character after them is
// absent.
TEST_F(ErrorListTest, LongDetailIsCutWithoutOverrun)
{
    std::string longText(5000, 'x');
    longText += "\xC3\xA9";  // a two-byte character past the cut
    list.Add(262, "%s", longText.c_str());
    const std::string& text = list.Entries().front().GetText();
    EXPECT_EQ(text, "Duplicate key - " + std::string(CErrorList::kMaxText, 'x'));
}

// The box shows the message and, on the next line, only the oldest entry as id, tab, text. It
// beeps with the flags passed. The log gets the stamp, two spaces and the message, then every
// entry tab-indented, newest first.
TEST_F(ErrorListTest, ReportShowsOldestLogsNewestFirstAndEmpties)
{
    list.Push(258, "first");
    list.Push(262, "second");
    list.Push(264, "third");
    list.Report(16, "Upload failed");

    ASSERT_EQ(ui.lists.size(), 1u);
    EXPECT_EQ(ui.lists[0].second, std::vector<std::string>{"Upload failed\n258\tfirst"});
    EXPECT_EQ(ui.beeps, std::vector<unsigned>{16});
    EXPECT_EQ(ReadFileText(LogPath()), "260307 090503  Upload failed\n\t264\tthird\n\t262\tsecond\n\t258\tfirst\n");
    EXPECT_TRUE(list.IsEmpty());
}

// A failure told in the user's words shows them alone, in a box of its own title; the ids and
// sources go to the log, under the message on one line.
TEST_F(ErrorListTest, ReportInWordsShowsTheWordsAloneAndLogsTheStack)
{
    list.Push(258, "first");
    list.Push(262, "second");
    list.ReportInWords(48, "The tester hung up.\n\nNo test was stored.", "Upload");

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The tester hung up.\n\nNo test was stored.");
    EXPECT_EQ(ui.messages[0].caption, "Upload");
    EXPECT_EQ(ui.messages[0].flags, 48u);
    EXPECT_TRUE(ui.lists.empty());
    EXPECT_EQ(ui.beeps, std::vector<unsigned>{48});
    // Traced: the blank line in the message becomes a single space, so the log keeps the message
    // on one line above the entries.
    EXPECT_EQ(ReadFileText(LogPath()),
              "260307 090503  The tester hung up. No test was stored.\n\t262\tsecond\n\t258\tfirst\n");
    EXPECT_TRUE(list.IsEmpty());
}

// Even with no entries the message is shown and logged. A log file created by the list gets mode
// 0600.
TEST_F(ErrorListTest, ReportWithEmptyListShowsMessageAlone)
{
    list.Report(48, "Nothing");
    EXPECT_EQ(ui.lists.at(0).second, std::vector<std::string>{"Nothing"});
    EXPECT_EQ(ReadFileText(LogPath()), "260307 090503  Nothing\n");
    struct stat st{};
    ASSERT_EQ(::stat(LogPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A 99999-byte log has the line appended, while a 100000-byte log is emptied first and then holds
// only the new line.
TEST_F(ErrorListTest, LogIsEmptiedOnlyOncePast99999Bytes)
{
    const std::string block = "260307 090503  m\n";
    for (std::size_t size : {99999u, 100000u}) {
        SCOPED_TRACE(size);
        WriteFileText(LogPath(), std::string(size, 'a'));
        list.WriteLog("m");
        std::size_t expected = size > 99999 ? block.size() : size + block.size();
        EXPECT_EQ(std::filesystem::file_size(LogPath()), expected);
    }
}

// In each case the list refuses the log, asks yes/no with a stop icon using text 146, and still
// empties itself. Answering No keeps logging on.
TEST_F(ErrorListTest, LogThatIsALinkOrFolderIsRefusedWithMessage146)
{
    TempFolder elsewhere;
    const std::string target = elsewhere.Path("target");
    WriteFileText(target, "");
    struct Case {
        const char* name;
        std::function<void()> make;
        StringId cause;  // told in words before the system's number
    };
    const Case cases[] = {
        {"link", [&] { ASSERT_EQ(::symlink(target.c_str(), LogPath().c_str()), 0); }, ids::kCauseLinkInPlace},
        {"folder", [&] { ASSERT_EQ(::mkdir(LogPath().c_str(), 0700), 0); }, ids::kCauseNotAFile},
    };
    strings.texts[146] = "Cannot open %2 (error %1)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list per case, because a list tells a given refusal only once.
        CErrorList list{theGlobals};  // a fresh session: an earlier case's failure was told already
        std::filesystem::remove(LogPath());
        c.make();
        ui.messages.clear();
        // The fake's queued answer to the yes/no question.
        ui.answers = {mb::kIdNo};
        list.Report(16, "m");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("Cannot open " + LogPath() + " (error "), std::string::npos);
        // Echoing is on, so the cause's text reads as "<id>" and must lead the message.
        EXPECT_TRUE(ui.messages[0].text.starts_with("<" + std::to_string(c.cause) + ">")) << ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].flags, mb::kYesNo | mb::kIconStop);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(ReadFileText(target), "");  // nothing went through the link
    }
    EXPECT_TRUE(list.IsLogging());
}

// A link in the log's place stays until the user moves it: the reports after the first are
// logged without asking again, and none goes through the link. Once the log is written again, a
// new failure is told again.
TEST_F(ErrorListTest, ALogThatStaysUnwritableIsToldOnceUntilItIsWrittenAgain)
{
    TempFolder elsewhere;
    const std::string target = elsewhere.Path("target");
    WriteFileText(target, "theirs");
    ASSERT_EQ(::symlink(target.c_str(), LogPath().c_str()), 0);
    ui.answers = {mb::kIdNo, mb::kIdNo};
    for (const char* message : {"first", "second", "third"}) list.Report(16, message);
    list.WriteLog("at exit");
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(list.IsLogging());
    EXPECT_EQ(ReadFileText(target), "theirs");

    // A successful write clears the told state, so the folder placed next is asked about again.
    std::filesystem::remove(LogPath());
    list.Report(16, "written");
    EXPECT_NE(ReadFileText(LogPath()).find("written"), std::string::npos);
    std::filesystem::remove(LogPath());
    ASSERT_EQ(::mkdir(LogPath().c_str(), 0700), 0);
    list.Report(16, "refused again");
    EXPECT_EQ(ui.messages.size(), 2u);
}

// Yes turns logging off: the next report neither opens the log nor asks again.
TEST_F(ErrorListTest, AnsweringYesStopsFurtherLogAttempts)
{
    ASSERT_EQ(::mkdir(LogPath().c_str(), 0700), 0);
    ui.answers = {mb::kIdYes};
    list.Report(16, "m");
    EXPECT_FALSE(list.IsLogging());
    list.Report(16, "again");
    EXPECT_EQ(ui.messages.size(), 1u);  // no second 146
}

}  // namespace
