// The durable point's file: read back only when whole, its mark written once before the first
// change after a point, and never read or written through a link.
#include "platform/DurablePoint.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Durability.h"
#include "support/TestSupport.h"

namespace {

using durability::PointState;

const std::vector<durability::TablePoint> kTables = {{"Master.dbf", 2, 0x0123456789abcdefull},
                                                     {"Tests.dbf", 123456, 0xfedcba9876543210ull}};

// A text as docs/durable-point.md spells it, its end line made from `body`.
std::string PointText(const std::string& body) { return body + "end " + Fnv1aHex(Fnv1a64(body)) + "\n"; }

// The folder line's identity of `folder`: the checksum of its real path, ending in "/".
std::string FolderLine(const std::string& folder)
{
    return Fnv1aHex(Fnv1a64(std::filesystem::canonical(folder).string() + "/"));
}

class DurablePoint : public testing::Test {
protected:
    void TearDown() override
    {
        durability::InjectIoFailureFor("");
        durability::DisarmMark(dir.Path());
        (void)durability::SyncListed();
    }
    std::string PointPath() const { return dir.Path(durability::kPointFileName); }
    TempFolder dir;
};

// The checksum is FNV-1a 64 as published: the rows' identities and the end line depend on it.
TEST(Fnv1a, GivesThePublishedValues)
{
    EXPECT_EQ(Fnv1aHex(Fnv1a64("")), "cbf29ce484222325");
    EXPECT_EQ(Fnv1aHex(Fnv1a64("a")), "af63dc4c8601ec8c");
    EXPECT_EQ(Fnv1aHex(Fnv1a64("foobar")), "85944171f73967e8");
    EXPECT_EQ(Fnv1a64("bar", Fnv1a64("foo")), Fnv1a64("foobar"));
}

TEST_F(DurablePoint, ReadsTheStateAndTablesOfAWholeTextOnly)
{
    const std::string here = "korv-durable-point 3\nfolder " + FolderLine(dir.Path()) + "\n";
    const std::string settled = here + "state settled\nMaster.dbf\t2\t0123456789abcdef\n";
    TempFolder other;
    struct Text {
        const char* name;
        std::string text;
        PointState state;
    } texts[] = {
        {"settled", PointText(settled), PointState::Settled},
        {"the mark", PointText(here + "state writing\nMaster.dbf\t2\t0123456789abcdef\n"), PointState::Writing},
        {"a longer text's end after it", PointText(settled) + "Tests.dbf\t9\t0", PointState::Settled},
        {"another folder's mark", PointText("korv-durable-point 3\nfolder " + FolderLine(other.Path()) +
                                            "\nstate writing\nMaster.dbf\t2\t0123456789abcdef\n"),
         PointState::Elsewhere},
        {"the second format's mark", PointText("korv-durable-point 2\nstate writing\nMaster.dbf\t2\t0123456789abcdef\n"),
         PointState::Old},
        {"the first format", "korv-durable-point 1\nMaster.dbf\t2\nend\n", PointState::Old},
        {"cut before its end line", settled, PointState::Unreadable},
        {"cut inside its end line", PointText(settled).substr(0, settled.size() + 9), PointState::Unreadable},
        {"a byte changed", here + "state settled\nMaster.dbf\t3\t0123456789abcdef\nend " + Fnv1aHex(Fnv1a64(settled)) + "\n",
         PointState::Unreadable},
        {"no folder", PointText("korv-durable-point 3\nstate settled\nMaster.dbf\t2\t0123456789abcdef\n"),
         PointState::Unreadable},
        {"no state", PointText(here + "Master.dbf\t2\t0123456789abcdef\n"), PointState::Unreadable},
        {"another state", PointText(here + "state unsure\n"), PointState::Unreadable},
        {"rows that are no number", PointText(here + "state settled\nMaster.dbf\t2x\t0123456789abcdef\n"),
         PointState::Unreadable},
        {"rows past 32 bits", PointText(here + "state settled\nMaster.dbf\t4294967296\t0123456789abcdef\n"),
         PointState::Unreadable},
        {"an identity of 15 digits", PointText(here + "state settled\nMaster.dbf\t2\t123456789abcdef\n"),
         PointState::Unreadable},
        {"the first format cut", "korv-durable-point 1\nMaster.dbf\t2\n", PointState::Unreadable},
        {"a later format", PointText("korv-durable-point 4\nfolder " + FolderLine(dir.Path()) + "\nstate settled\n"),
         PointState::Unreadable},
        {"zeros", std::string(40, '\0'), PointState::Unreadable},
        {"empty", "", PointState::Unreadable},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        WriteFileText(PointPath(), t.text);
        const durability::DurablePoint point = durability::ReadPoint(dir.Path());
        EXPECT_EQ(point.state, t.state);
        const bool whole = t.state != PointState::Unreadable && t.state != PointState::Elsewhere;
        ASSERT_EQ(point.tables.size(), whole ? 1u : 0u);
        if (!whole) continue;
        EXPECT_EQ(point.tables.at("master.dbf").rows, 2u);
    }
    ASSERT_EQ(::unlink(PointPath().c_str()), 0);
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, PointState::None);
}

// What the program writes it reads back, in the folder it wrote it in only: the same folder
// reached by another path is the same folder; the file copied into another folder proves nothing there.
TEST_F(DurablePoint, AWrittenPointNamesItsFolder)
{
    ASSERT_TRUE(durability::RecordPoint(dir.Path(), kTables).ok());
    TempFolder other;
    const std::string linked = other.Path("linked");
    ASSERT_EQ(::symlink(dir.Path().c_str(), linked.c_str()), 0);
    EXPECT_EQ(durability::ReadPoint(linked + "/").state, PointState::Settled);
    WriteFileText(other.Path(durability::kPointFileName), ReadFileText(PointPath()));
    const durability::DurablePoint copied = durability::ReadPoint(other.Path());
    EXPECT_EQ(copied.state, PointState::Elsewhere);
    EXPECT_TRUE(copied.tables.empty());
}

// A point clears the mark; the first change after it writes the mark, once, with the same
// tables; ForgetPoint takes both away.
TEST_F(DurablePoint, TheMarkIsWrittenOnceBeforeTheFirstChangeAfterAPoint)
{
    ASSERT_TRUE(durability::RecordPoint(dir.Path(), kTables).ok());
    durability::DurablePoint point = durability::ReadPoint(dir.Path());
    EXPECT_EQ(point.state, PointState::Settled);
    EXPECT_EQ(point.tables.at("tests.dbf").rows, 123456u);
    EXPECT_EQ(point.tables.at("tests.dbf").lastRow, 0xfedcba9876543210ull);

    TempFolder other;
    ASSERT_TRUE(durability::MarkBeforeChange(other.Path("Tests.dbf")).ok());
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, PointState::Settled) << "a change in another folder";

    ASSERT_TRUE(durability::MarkBeforeChange(dir.Path("Tests.dbf")).ok());
    point = durability::ReadPoint(dir.Path());
    EXPECT_EQ(point.state, PointState::Writing);
    EXPECT_EQ(point.tables.at("master.dbf").lastRow, 0x0123456789abcdefull);
    WriteFileText(PointPath(), "left alone");
    ASSERT_TRUE(durability::MarkBeforeChange(dir.Path("Master.dbf")).ok());
    EXPECT_EQ(ReadFileText(PointPath()), "left alone") << "the mark is written once";

    // Made ready at an open, by whatever path the folder was opened; a closed folder's is dropped.
    const std::string linked = other.Path("linked");
    ASSERT_EQ(::symlink(dir.Path().c_str(), linked.c_str()), 0);
    durability::ArmMark(linked + "/", {{"Tests.dbf", 7, kFnv1aBasis}});
    ASSERT_TRUE(durability::MarkBeforeChange(dir.Path("Tests.dbf")).ok());
    EXPECT_EQ(durability::ReadPoint(dir.Path()).tables.at("tests.dbf").rows, 7u);
    durability::ArmMark(dir.Path(), kTables);
    durability::DisarmMark(linked + "/");
    WriteFileText(PointPath(), "left alone");
    ASSERT_TRUE(durability::MarkBeforeChange(dir.Path("Tests.dbf")).ok());
    EXPECT_EQ(ReadFileText(PointPath()), "left alone");

    durability::ArmMark(dir.Path(), kTables);
    ASSERT_TRUE(durability::ForgetPoint(dir.Path()).ok());
    ASSERT_TRUE(durability::MarkBeforeChange(dir.Path("Tests.dbf")).ok());
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, PointState::None);
}

// A mark that cannot be written refuses the change with its cause and stays ready.
TEST_F(DurablePoint, AMarkThatFailsStaysReadyForTheNextChange)
{
    durability::ArmMark(dir.Path(), kTables);
    durability::InjectIoFailureFor(durability::kPointFileName, ENOSPC);
    const Status st = durability::MarkBeforeChange(dir.Path("Tests.dbf"));
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.sysError(), ENOSPC);
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, PointState::None);
    ASSERT_TRUE(durability::MarkBeforeChange(dir.Path("Tests.dbf")).ok());
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, PointState::Writing);
}

// Whatever holds the point's name but a file of its own is neither read nor written, nor opened:
// a link (to a point that would prove a cut, or to a file of the user's), another name of a
// file elsewhere, a folder, a pipe. The change the mark stands before is refused with a cause
// the user can read, and the mark stays ready until it can be written.
TEST_F(DurablePoint, WhateverHoldsItsNameButAFileOfItsOwnIsNeitherReadNorWritten)
{
    TempFolder elsewhere;
    const std::string target = elsewhere.Path("users-file");
    WriteFileText(target, PointText("korv-durable-point 3\nfolder " + FolderLine(dir.Path()) +
                                    "\nstate writing\nTests.dbf\t1\t0123456789abcdef\n"));
    const std::string before = ReadFileText(target);
    const std::string path = PointPath();
    const struct {
        const char* name;
        std::function<int()> make;
        PointState state;
        int err;
    } holders[] = {
        {"a link", [&] { return ::symlink(target.c_str(), path.c_str()); }, PointState::Link, ELOOP},
        {"another name", [&] { return ::link(target.c_str(), path.c_str()); }, PointState::OtherName, ELOOP},
        {"a folder", [&] { return ::mkdir(path.c_str(), 0700); }, PointState::NotAFile, EISDIR},
        {"a pipe", [&] { return ::mkfifo(path.c_str(), 0600); }, PointState::NotAFile, ESPIPE},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.name);
        ASSERT_EQ(h.make(), 0);
        EXPECT_EQ(durability::ReadPoint(dir.Path()).state, h.state);
        const Status recorded = durability::RecordPoint(dir.Path(), kTables);
        EXPECT_FALSE(recorded.ok());
        EXPECT_EQ(recorded.sysError(), h.err) << recorded.message();
        const Status marked = durability::MarkBeforeChange(dir.Path("Tests.dbf"));
        EXPECT_EQ(marked.sysError(), h.err) << "the change it stands before is refused";
        EXPECT_EQ(ReadFileText(target), before);
        ASSERT_EQ(::remove(path.c_str()), 0);
        ASSERT_TRUE(durability::MarkBeforeChange(dir.Path("Tests.dbf")).ok()) << "ready until it could be written";
        EXPECT_EQ(durability::ReadPoint(dir.Path()).state, PointState::Writing);
        ASSERT_EQ(::remove(path.c_str()), 0);
    }
}

}  // namespace
