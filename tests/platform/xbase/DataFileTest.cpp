// The engine's calls as the table layer uses them: navigation at the ends, commits, unique
// refusals that write nothing, memos, field widths in bytes, file names in any letter case,
// whole-file rewrites, shared opens, and tables left behind by a killed process.
#include <cstdio>
#include <filesystem>
#include <map>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "XbaseTestSupport.h"
#include "platform/Durability.h"
#include "platform/RenamePlan.h"
#include "platform/xbase/DataFile.h"
#include "platform/xbase/DbfFormat.h"
#include "platform/xbase/File.h"
#include "support/TestSupport.h"

namespace {

using namespace xbase;

// A table of KEYNO C(7), NAME C(10), NOTES M with a unique tag on KEYNO and one on NAME.
class CSmallTable : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Make(0x03)); }

    void Make(std::uint8_t driver)
    {
        ASSERT_EQ(m_t.Create(m_dir.Path("Small"), {{"KEYNO", FieldType::Character, 7}, {"NAME", FieldType::Character, 10},
                                                   {"NOTES", FieldType::Memo, 10}}, driver), 0);
        ASSERT_EQ(m_t.CreateIndexes(m_dir.Path(""), {{"Small", "KEYNO", true}, {"Small1", "UPPER(NAME)", false}}), 0);
    }

    void Add(const std::string& keyno, const std::string& name, const std::string& notes = "")
    {
        ASSERT_EQ(m_t.AppendStart(), 0);
        m_t.Blank();
        ASSERT_EQ(m_t.AssignField(0, keyno), 0);
        ASSERT_EQ(m_t.AssignField(1, name), 0);
        if (!notes.empty()) {
            ASSERT_EQ(m_t.AssignMemo(2, notes), 0);
        }
        ASSERT_EQ(m_t.Append(), 0) << m_t.ErrorText();
    }

    std::string Files() const
    {
        std::string names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Path(""))) names += e.path().filename().string() + " ";
        return names;
    }

    TempFolder m_dir;
    CDataFile m_t;
};

TEST_F(CSmallTable, NavigationStopsAtBothEndsInRecordAndTagOrder)
{
    EXPECT_EQ(m_t.Top(), r4::kEof);
    EXPECT_TRUE(m_t.Eof());
    EXPECT_EQ(m_t.Bottom(), r4::kEof);
    Add("0000003", "c");
    Add("0000001", "a");
    Add("0000002", "b");
    struct Order {
        CTag* tag;
        std::uint32_t first, last;
    };
    for (const Order& o : {Order{nullptr, 1, 3}, Order{m_t.Tag("Small"), 2, 1}}) {
        SCOPED_TRACE(o.tag ? "tag" : "record order");
        m_t.SelectTag(o.tag);
        ASSERT_EQ(m_t.Bottom(), 0);
        EXPECT_EQ(m_t.RecNo(), o.last);
        EXPECT_EQ(m_t.Skip(1), r4::kEof);
        EXPECT_TRUE(m_t.Eof());
        EXPECT_EQ(m_t.RecNo(), 4u);
        EXPECT_EQ(m_t.Skip(-1), 0);  // from end of file back onto the last row
        EXPECT_EQ(m_t.RecNo(), o.last);
        ASSERT_EQ(m_t.Top(), 0);
        EXPECT_EQ(m_t.RecNo(), o.first);
        EXPECT_EQ(m_t.Skip(-1), r4::kBof);
        EXPECT_TRUE(m_t.Bof());
        EXPECT_EQ(m_t.RecNo(), o.first);  // stays on the first row
        EXPECT_EQ(m_t.Skip(5), r4::kEof);
        ASSERT_EQ(m_t.GoEof(), 0);
        EXPECT_EQ(m_t.Skip(-3), 0);
        EXPECT_EQ(m_t.RecNo(), o.first);
    }
    EXPECT_EQ(m_t.Go(0), r4::kEntry);
    EXPECT_EQ(m_t.Go(4), r4::kEntry);
}

TEST_F(CSmallTable, SeekGivesFoundAfterOrEndForAPrefix)
{
    Add("0000001", "Job10");
    Add("0000002", "job2");
    m_t.SelectTag(m_t.Tag("Small1"));
    struct Case {
        const char* key;
        int rc;
        std::uint32_t recno;
    } cases[] = {{"JOB1", 0, 1}, {"JOB10", 0, 1}, {"JOB11", r4::kAfter, 2}, {"JOB2", 0, 2}, {"JOB3", r4::kEof, 3},
                 {"JOB2      TOO LONG", 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(m_t.Seek(c.key), c.rc);
        EXPECT_EQ(m_t.RecNo(), c.recno);
    }
    EXPECT_EQ(m_t.KeyText(), "JOB2      ");
    m_t.SelectTag(nullptr);
    EXPECT_EQ(m_t.Seek("0000001"), e4::kTagName);
}

TEST_F(CSmallTable, UniqueTagRefusesADuplicateAndWritesNothing)
{
    Add("0000001", "a", "memo of one");
    Add("0000002", "b");
    const std::string tableBefore = ReadFileText(m_dir.Path("Small.dbf"));
    const std::string memoBefore = ReadFileText(m_dir.Path("Small.dbt"));

    ASSERT_EQ(m_t.AppendStart(), 0);
    m_t.Blank();
    ASSERT_EQ(m_t.AssignField(0, "0000001"), 0);
    ASSERT_EQ(m_t.AssignMemo(2, "never stored"), 0);
    EXPECT_EQ(m_t.Append(), r4::kUnique);

    ASSERT_EQ(m_t.Go(2), 0);
    ASSERT_EQ(m_t.AssignField(0, "0000001"), 0);
    EXPECT_EQ(m_t.Flush(), r4::kUnique);
    EXPECT_EQ(m_t.FieldBytes(0), "0000002");  // the refused change is dropped

    ASSERT_EQ(m_t.AssignField(0, "0000001"), 0);
    EXPECT_EQ(m_t.Skip(-1), r4::kUnique);  // a move commits, and is refused the same way
    EXPECT_EQ(m_t.RecNo(), 2u);

    EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbf")), tableBefore);
    EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbt")), memoBefore);
    m_t.SelectTag(m_t.Tag("Small"));
    EXPECT_EQ(m_t.Seek("0000001"), 0);
    EXPECT_EQ(m_t.RecNo(), 1u);
}

TEST_F(CSmallTable, ChangesAreWrittenOnUnlockMoveAndClose)
{
    Add("0000001", "a");
    Add("0000002", "b");
    Add("0000003", "c");
    CDataFile reader;  // a second open sees what the first one committed
    ASSERT_EQ(reader.Open(m_dir.Path("Small")), 0);
    const auto nameOf = [&](std::uint32_t recno) {
        EXPECT_EQ(reader.Go(recno), 0);
        return std::string(reader.FieldBytes(1));
    };
    ASSERT_EQ(m_t.Go(1), 0);
    ASSERT_EQ(m_t.AssignField(1, "unlocked"), 0);
    EXPECT_EQ(nameOf(1), "a         ");
    ASSERT_EQ(m_t.Unlock(), 0);
    EXPECT_EQ(nameOf(1), "unlocked  ");
    ASSERT_EQ(m_t.AssignField(1, "moved"), 0);
    ASSERT_EQ(m_t.Skip(1), 0);
    EXPECT_EQ(nameOf(1), "moved     ");
    ASSERT_EQ(m_t.AssignField(1, "closed"), 0);
    ASSERT_EQ(m_t.Close(), 0);
    EXPECT_EQ(nameOf(2), "closed    ");
    ASSERT_EQ(reader.Close(), 0);
    // The NTX files written at close hold the new names.
    const auto dump = xbase_test::ParseNtxDump(xbase_test::RunPeer("ntxwalk.py", m_dir.Path("Small1.NTX")));
    std::vector<std::pair<std::string, unsigned>> want = {
        {xbase_test::Hex("C         "), 3}, {xbase_test::Hex("CLOSED    "), 2}, {xbase_test::Hex("MOVED     "), 1}};
    EXPECT_EQ(dump.keys, want);
}

// An appended row waits in memory until its fields are committed and the table flushed: then
// it reaches the file once, whole, and only then does the header count it.
TEST_F(CSmallTable, AnAppendedRowReachesTheFileOnceWithItsFields)
{
    ASSERT_EQ(m_t.Flush(), 0);
    const std::string empty = ReadFileText(m_dir.Path("Small.dbf"));
    ASSERT_EQ(m_t.AppendStart(), 0);
    m_t.Blank();
    ASSERT_EQ(m_t.AssignField(0, "0000001"), 0);
    ASSERT_EQ(m_t.Append(), 0);
    ASSERT_EQ(m_t.AssignField(1, "named"), 0);
    ASSERT_EQ(m_t.Unlock(), 0);
    EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbf")), empty) << "nothing is written before the flush";
    ASSERT_EQ(m_t.Flush(), 0);
    const std::string file = ReadFileText(m_dir.Path("Small.dbf"));
    const std::size_t firstRow = 32 + 3 * 32 + 1;  // after the header of three fields
    EXPECT_EQ(file.substr(firstRow), " 0000001" + std::string("named     ") + std::string(10, ' ') + "\x1A");
    EXPECT_EQ(file[4], 1) << "the header counts the row";
    EXPECT_EQ(xbase_test::RunPeer("perl_dbf_read.pl", m_dir.Path("Small.dbf")).size(), 1u);
}

TEST_F(CSmallTable, DeleteAndRecallMarkTheRowAndKeepItInTheTags)
{
    Add("0000001", "a");
    ASSERT_EQ(m_t.Flush(), 0);  // the appended row goes to the file
    ASSERT_EQ(m_t.Go(1), 0);
    m_t.Delete();
    ASSERT_EQ(m_t.Unlock(), 0);
    const std::size_t firstFlag = 32 + 3 * 32 + 1;  // after the header of three fields
    EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbf"))[firstFlag], '*');
    m_t.SelectTag(m_t.Tag("Small"));
    ASSERT_EQ(m_t.Seek("0000001"), 0);
    EXPECT_TRUE(m_t.Deleted());
    m_t.Recall();
    ASSERT_EQ(m_t.Unlock(), 0);
    EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbf"))[firstFlag], ' ');
}

TEST_F(CSmallTable, MemosAreReadWholeReplacedAndCompressed)
{
    const std::string big(70000, 'q');
    Add("0000001", "a", big);
    Add("0000002", "b", "second");
    Add("0000003", "c");
    std::string text;
    ASSERT_EQ(m_t.Go(1), 0);
    ASSERT_EQ(m_t.ReadMemo(2, text), 0);
    EXPECT_EQ(text, big);
    ASSERT_EQ(m_t.AssignMemo(2, "replaced"), 0);
    ASSERT_EQ(m_t.ReadMemo(2, text), 0);  // pending text reads back before the commit
    EXPECT_EQ(text, "replaced");
    ASSERT_EQ(m_t.Unlock(), 0);
    const auto sizeBefore = ReadFileText(m_dir.Path("Small.dbt")).size();
    EXPECT_GT(sizeBefore, 70000u);  // the old memo stays until compress

    ASSERT_EQ(m_t.MemoCompress(), 0) << m_t.ErrorText();
    EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbt")).size(), 3u * 512);  // header, "replaced", "second"
    const char* want[] = {"replaced", "second", ""};
    for (std::uint32_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(m_t.Go(i), 0);
        ASSERT_EQ(m_t.ReadMemo(2, text), 0);
        EXPECT_EQ(text, want[i - 1]);
    }
    EXPECT_EQ(Files().find(".tmp"), std::string::npos) << Files();
    EXPECT_EQ(m_t.AssignMemo(2, std::string("cut\x1A" "short")), e4::kParm);
}

// A compress renames the new memo file, then the new table: a cut between the two would leave
// the old table pointing at blocks of the new memo file. Its plan (written by hand here, in the
// plan's own format) lets the next open finish the renames, or undo them where the files in
// place show they cannot be finished, or else refuse the table with every file kept.
TEST_F(CSmallTable, AnOpenFinishesOrUndoesAMemoCompressCutBetweenItsRenamesOrKeepsEveryFile)
{
    Add("0000001", "a", std::string(2000, 'x'));
    Add("0000002", "b", "second");
    ASSERT_EQ(m_t.Go(1), 0);
    ASSERT_EQ(m_t.AssignMemo(2, "first"), 0);  // leaves the long memo behind, so blocks move
    ASSERT_EQ(m_t.Unlock(), 0);
    ASSERT_EQ(m_t.Close(), 0);
    TempFolder packed;
    for (const char* name : {"Small.dbf", "Small.dbt"})
        std::filesystem::copy_file(m_dir.Path(name), packed.Path(name));
    {
        CDataFile t;
        ASSERT_EQ(t.Open(packed.Path("Small")), 0);
        ASSERT_EQ(t.MemoCompress(), 0) << t.ErrorText();
        ASSERT_EQ(t.Close(), 0);
    }
    const std::string oldTable = ReadFileText(m_dir.Path("Small.dbf")), oldMemo = ReadFileText(m_dir.Path("Small.dbt"));
    const std::string newTable = ReadFileText(packed.Path("Small.dbf")), newMemo = ReadFileText(packed.Path("Small.dbt"));
    const auto seal = [](const std::string& bytes) {
        TempFolder at;
        WriteFileText(at.Path("f"), bytes);
        const Result<FileSeal> s = SealOf(at.Path("f"));
        char hex[17];
        std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(s->checksum));
        return std::to_string(s->size) + ":" + hex;
    };
    const std::string plan = "korv-rename-plan 1\n"
                             "Small.dbt.tmp1-1\tSmall.dbt\tSmall.dbt.tmp1-3\t" + seal(newMemo) + "\t" + seal(oldMemo) + "\n"
                             "Small.dbf.tmp1-2\tSmall.dbf\t-\t" + seal(newTable) + "\t" + seal(oldTable) + "\n";
    enum class After { New, Old, Kept };
    struct Cut {
        const char* name;
        std::map<std::string, std::string> files;  // the folder as the cut left it, the plan aside
        After after;
    };
    const Cut cuts[] = {
        {"before the renames", {{"Small.dbf", oldTable}, {"Small.dbt", oldMemo}, {"Small.dbt.tmp1-1", newMemo},
                                {"Small.dbf.tmp1-2", newTable}, {"Small.dbt.tmp1-3", oldMemo}}, After::New},
        {"between the renames", {{"Small.dbf", oldTable}, {"Small.dbt", newMemo}, {"Small.dbf.tmp1-2", newTable},
                                 {"Small.dbt.tmp1-3", oldMemo}}, After::New},
        {"after both renames", {{"Small.dbf", newTable}, {"Small.dbt", newMemo}, {"Small.dbt.tmp1-3", oldMemo}},
         After::New},
        // The table's rename failed and took its new file with it: only going back is proved.
        {"the new table gone", {{"Small.dbf", oldTable}, {"Small.dbt", newMemo}, {"Small.dbt.tmp1-3", oldMemo}},
         After::Old},
        // Nothing can be proved and nothing put back: every file is kept as it is, and told.
        {"the new table and the old memo gone", {{"Small.dbf", oldTable}, {"Small.dbt", newMemo}}, After::Kept},
        {"a table neither old nor new", {{"Small.dbf", newTable.substr(0, newTable.size() - 1)}, {"Small.dbt", newMemo},
                                         {"Small.dbt.tmp1-3", oldMemo}}, After::Kept},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Path(""))) std::filesystem::remove(e.path());
        for (const auto& [name, bytes] : cut.files) WriteFileText(m_dir.Path(name), bytes);
        WriteFileText(m_dir.Path("Small.dbf.swap"), plan);
        const std::map<std::string, std::string> before = FolderSnapshot(m_dir.Path(""));

        const int rc = m_t.Open(m_dir.Path("Small"));
        if (cut.after == After::Kept) {
            EXPECT_NE(rc, 0);
            EXPECT_NE(m_t.ErrorText().find("Small.dbf.swap"), std::string::npos) << m_t.ErrorText();
            EXPECT_EQ(FolderSnapshot(m_dir.Path("")), before) << "a file was changed";
            continue;
        }
        ASSERT_EQ(rc, 0) << m_t.ErrorText();
        std::string text;
        for (const auto& [recno, want] : {std::pair{1u, "first"}, std::pair{2u, "second"}}) {
            ASSERT_EQ(m_t.Go(recno), 0);
            ASSERT_EQ(m_t.ReadMemo(2, text), 0);
            EXPECT_EQ(text, want);
        }
        ASSERT_EQ(m_t.Close(), 0);
        EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbt")), cut.after == After::New ? newMemo : oldMemo);
        EXPECT_EQ(Files().find(".swap"), std::string::npos) << Files();
        EXPECT_EQ(Files().find(".tmp"), std::string::npos) << Files();
    }
}

// Both renames of a compress failing: the table's, then the one that puts the old memo file
// back. Wherever the two failures fall, the next open reads every note right, or refuses the
// table and keeps every file.
TEST_F(CSmallTable, TwoFailuresInAMemoCompressLeaveTheNotesRightForTheNextOpen)
{
    bool completed = false;
    for (int failAt = 1; !completed && failAt < 200; ++failAt) {
        SCOPED_TRACE("failing changes " + std::to_string(failAt) + " and " + std::to_string(failAt + 1));
        for (const auto& e : std::filesystem::directory_iterator(m_dir.Path(""))) std::filesystem::remove(e.path());
        ASSERT_NO_FATAL_FAILURE(Make(0x03));
        Add("0000001", "a", std::string(2000, 'x'));
        Add("0000002", "b", "second");
        ASSERT_EQ(m_t.Go(1), 0);
        ASSERT_EQ(m_t.AssignMemo(2, "first"), 0);
        ASSERT_EQ(m_t.Close(), 0);

        ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0);
        durability::InjectIoFailure(failAt, 2);
        completed = m_t.MemoCompress() == 0;
        durability::InjectIoFailure(0);
        m_t.Abandon();  // the process ends here

        const std::map<std::string, std::string> before = FolderSnapshot(m_dir.Path(""));
        CDataFile next;
        if (next.Open(m_dir.Path("Small")) != 0) {
            EXPECT_NE(next.ErrorText().find(".swap"), std::string::npos) << next.ErrorText();
            EXPECT_EQ(FolderSnapshot(m_dir.Path("")), before);
            continue;
        }
        std::string text;
        for (const auto& [recno, want] : {std::pair{1u, "first"}, std::pair{2u, "second"}}) {
            ASSERT_EQ(next.Go(recno), 0);
            ASSERT_EQ(next.ReadMemo(2, text), 0) << next.ErrorText();
            EXPECT_EQ(text, want);
        }
        next.Abandon();
    }
    EXPECT_TRUE(completed);
}

// An open abandoned (a refused open of the folder) with a row it appended and never committed,
// while another open of the table reads on by a tag: the other open finds every row, and
// nothing of the open that is gone is reached again (the sanitizer build reports a write into
// freed memory otherwise).
TEST_F(CSmallTable, AnOpenAbandonedWithAnAppendedRowLeavesTheOtherOpensWhole)
{
    Add("0000001", "a");
    ASSERT_EQ(m_t.Unlock(), 0);
    {
        CDataFile gone;
        ASSERT_EQ(gone.Open(m_dir.Path("Small")), 0);
        ASSERT_EQ(gone.AppendStart(), 0);
        gone.Blank();
        ASSERT_EQ(gone.AssignField(0, "0000002"), 0);
        ASSERT_EQ(gone.Append(), 0);
        gone.Abandon();
    }
    m_t.SelectTag(m_t.Tag("Small"));
    EXPECT_EQ(m_t.Seek("0000002"), 0);
    EXPECT_EQ(m_t.Seek("0000001"), 0);
    Add("0000003", "c");
    ASSERT_EQ(m_t.Close(), 0) << m_t.ErrorText();
    const auto dump = xbase_test::ParseNtxDump(xbase_test::RunPeer("ntxwalk.py", m_dir.Path("Small.NTX")));
    EXPECT_EQ(dump.keys.size(), 3u) << "every row in the key index";
}

TEST_F(CSmallTable, MemoEndsAtASingleMarkAndADamagedMemoIsReported)
{
    Add("0000001", "a", "hello");
    ASSERT_EQ(m_t.Close(), 0);
    std::string memo = ReadFileText(m_dir.Path("Small.dbt"));
    memo[512 + 6] = '\0';  // "hello" 1A 00: one end mark only
    WriteFileText(m_dir.Path("Small.dbt"), memo);
    ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0);
    ASSERT_EQ(m_t.Go(1), 0);
    std::string text;
    ASSERT_EQ(m_t.ReadMemo(2, text), 0);
    EXPECT_EQ(text, "hello");
    ASSERT_EQ(m_t.Close(), 0);

    WriteFileText(m_dir.Path("Small.dbt"), memo.substr(0, 512 + 5));  // no end mark before the end
    ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0);
    ASSERT_EQ(m_t.Go(1), 0);
    EXPECT_EQ(m_t.ReadMemo(2, text), e4::kData);
    ASSERT_EQ(m_t.Close(), 0);

    std::filesystem::remove(m_dir.Path("Small.dbt"));
    EXPECT_EQ(m_t.Open(m_dir.Path("Small")), e4::kOpen);
}

// The four ways a note is lost, each found for the rows it hits and no other: a reference that
// is no number, one past the end of the memo file, a memo whose end mark was overwritten (it
// runs into its block's padding), and a memo file cut in half (the memo across the cut has no
// end mark, the one after it lies past the end). The memo file shows the last two by itself.
TEST_F(CSmallTable, EachKindOfMemoDamageIsFoundForTheRowsItHits)
{
    // Row 1 at block 1, row 2 at blocks 2 and 3, row 3 at block 4: five blocks in all.
    Add("0000001", "a", "hello");
    Add("0000002", "b", std::string(600, 'x'));
    Add("0000003", "c", "world");
    ASSERT_EQ(m_t.Close(), 0);
    const std::string table = ReadFileText(m_dir.Path("Small.dbf")), memo = ReadFileText(m_dir.Path("Small.dbt"));
    ASSERT_EQ(memo.size(), 5u * 512);
    // The header with its three field descriptors and terminator, then the deletion flag, KEYNO and NAME.
    const std::size_t notesOfRow1 = kHdrSize + 3 * kFieldDescSize + 1 + 1 + 7 + 10;
    using D = MemoDamage;
    const struct {
        const char* name;
        std::function<void(std::string& dbf, std::string& dbt)> damage;
        std::vector<D> rows;
        bool fileShowsIt;
    } cases[] = {
        {"Sound", [](std::string&, std::string&) {}, {D::None, D::None, D::None}, false},
        {"ReferenceNotANumber", [&](std::string& dbf, std::string&) { dbf.replace(notesOfRow1, 10, "  12x45678"); },
         {D::NotANumber, D::None, D::None}, false},
        {"ReferencePastTheEnd", [&](std::string& dbf, std::string&) { dbf.replace(notesOfRow1, 10, "  99999999"); },
         {D::PastEnd, D::None, D::None}, false},
        {"EndMarkOverwritten", [](std::string&, std::string& dbt) { dbt.replace(512 + 5, 2, "!!"); },
         {D::NoEndMark, D::None, D::None}, true},
        {"MemoFileCutInHalf", [](std::string&, std::string& dbt) { dbt.resize(dbt.size() / 2); },
         {D::None, D::NoEndMark, D::PastEnd}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dbf = table, dbt = memo;
        c.damage(dbf, dbt);
        WriteFileText(m_dir.Path("Small.dbf"), dbf);
        WriteFileText(m_dir.Path("Small.dbt"), dbt);
        ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0) << m_t.ErrorText();
        EXPECT_EQ(m_t.MemoFileLooksDamaged(), c.fileShowsIt);
        for (std::uint32_t row = 1; row <= 3; ++row) {
            ASSERT_EQ(m_t.Go(row), 0);
            EXPECT_EQ(m_t.MemoDamageOf(2), c.rows[row - 1]) << "row " << row;
            std::string text;
            EXPECT_EQ(m_t.ReadMemo(2, text) == 0, c.rows[row - 1] == D::None) << "row " << row;
        }
        ASSERT_EQ(m_t.Close(), 0);
    }
}

// A damaged memo file is refused at open and nothing grows; a memo without its end mark stops
// at the read bound instead of eating memory.
TEST_F(CSmallTable, DamagedMemoFilesAreRefusedAndNoFileGrows)
{
    Add("0000001", "a", "hello");
    ASSERT_EQ(m_t.Close(), 0);
    const std::string memo = ReadFileText(m_dir.Path("Small.dbt"));
    const std::string table = ReadFileText(m_dir.Path("Small.dbf"));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"next free far past the end", [&](const std::string& p) { WriteFileText(p, std::string("\x00\x00\x00\x80", 4) + memo.substr(4)); }},
        {"a link to /dev/zero", [](const std::string& p) { std::filesystem::remove(p), std::filesystem::create_symlink("/dev/zero", p); }},
        {"a folder", [](const std::string& p) { std::filesystem::remove(p), std::filesystem::create_directory(p); }},
    };
    for (const Case& c : cases) {
        const std::string path = m_dir.Path("Small.dbt");
        std::filesystem::remove_all(path);
        c.damage(path);
        const std::string before = std::filesystem::is_regular_file(path) ? ReadFileText(path) : "";
        EXPECT_LT(m_t.Open(m_dir.Path("Small")), 0) << c.name;
        EXPECT_NE(m_t.ErrorText().find("Small.dbt"), std::string::npos) << c.name << ": " << m_t.ErrorText();
        EXPECT_EQ(m_t.Close(), 0);
        if (!before.empty()) {
            EXPECT_EQ(ReadFileText(path), before) << c.name;
        }
        EXPECT_EQ(ReadFileText(m_dir.Path("Small.dbf")), table) << c.name;
    }

    // A header that points before the end is mended by writing at the end, never over a memo.
    std::filesystem::remove_all(m_dir.Path("Small.dbt"));
    WriteFileText(m_dir.Path("Small.dbt"), std::string("\x01\x00\x00\x00", 4) + memo.substr(4));
    ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0) << m_t.ErrorText();
    ASSERT_NO_FATAL_FAILURE(Add("0000002", "b", "second"));
    std::string text;
    ASSERT_EQ(m_t.Go(1), 0);
    ASSERT_EQ(m_t.ReadMemo(2, text), 0);
    EXPECT_EQ(text, "hello");
    ASSERT_EQ(m_t.Go(2), 0);
    ASSERT_EQ(m_t.ReadMemo(2, text), 0);
    EXPECT_EQ(text, "second");
    ASSERT_EQ(m_t.Close(), 0);
    EXPECT_EQ(std::filesystem::file_size(m_dir.Path("Small.dbt")), 3u * 512);

    // A header a block past the end is what a power cut leaves when the header reached the disk
    // and the memo appended with it did not: the table opens, and the next memo goes to the
    // block the header names, never to the lost one that a row may still name.
    std::string grown = ReadFileText(m_dir.Path("Small.dbt"));
    grown.replace(0, 4, std::string("\x04\x00\x00\x00", 4));
    WriteFileText(m_dir.Path("Small.dbt"), grown);
    ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0) << m_t.ErrorText();
    ASSERT_NO_FATAL_FAILURE(Add("0000003", "c", "third"));
    ASSERT_EQ(m_t.Close(), 0);
    const std::string after = ReadFileText(m_dir.Path("Small.dbt"));
    ASSERT_EQ(after.size(), 5u * 512);
    EXPECT_EQ(after.substr(3 * 512, 512), std::string(512, '\0')) << "the lost block stays empty";
    EXPECT_EQ(after.substr(4 * 512, 5), "third");
}

TEST_F(CSmallTable, AMemoWithoutEndMarkStopsAtItsPaddingOrTheReadBound)
{
    Add("0000001", "a", "hello");
    ASSERT_EQ(m_t.Close(), 0);
    std::string memo = ReadFileText(m_dir.Path("Small.dbt"));
    const struct {
        const char* name;
        char after;         // what follows "hello" where its end mark was
        const char* error;  // what the engine says of it
    } cases[] = {{"ZerosOfASparse64MiBFile", '\0', "before the padding"}, {"TextPastTheBound", 'x', "no end mark within"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo.resize(512 + 5);
        if (c.after != '\0') memo.append((std::size_t{16} << 20) + 1024, c.after);
        WriteFileText(m_dir.Path("Small.dbt"), memo);
        std::filesystem::resize_file(m_dir.Path("Small.dbt"), std::uintmax_t{64} << 20);
        ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0) << m_t.ErrorText();
        ASSERT_EQ(m_t.Go(1), 0);
        std::string text;
        EXPECT_EQ(m_t.ReadMemo(2, text), e4::kData);
        EXPECT_NE(m_t.ErrorText().find(c.error), std::string::npos) << m_t.ErrorText();
        EXPECT_EQ(m_t.MemoDamageOf(2), MemoDamage::NoEndMark);
        EXPECT_EQ(m_t.AssignMemo(2, std::string(std::size_t{16} << 20, 'x')), e4::kParm);
        ASSERT_EQ(m_t.Close(), 0);
    }
}

TEST_F(CSmallTable, AssignmentPadsOrCutsToWidthBytesNeverSplittingACharacter)
{
    struct Case {
        const char* name;
        std::uint8_t driver;
        std::string value, stored;
    } cases[] = {
        {"cp1252 cut", 0x03, "abcdefghijKL", "abcdefghij"},
        {"cp1252 pad", 0x03, "\xE9t\xE9", "\xE9t\xE9       "},
        {"cp932 double-byte at the end", 0x13, "abcdefghi\x93\xFA", "abcdefghi "},
        {"cp932 double-byte fits", 0x13, "abcdefgh\x93\xFA", "abcdefgh\x93\xFA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_t.Close(), 0);
        ASSERT_NO_FATAL_FAILURE(Make(c.driver));
        EXPECT_EQ(m_t.Driver(), c.driver);
        Add("0000001", c.value);
        ASSERT_EQ(m_t.Go(1), 0);
        EXPECT_EQ(m_t.FieldBytes(1), c.stored);
    }
}

TEST_F(CSmallTable, UpperChangesLettersOfTheCodePageOnly)
{
    struct Case {
        const char* name;
        std::uint8_t driver;
        std::string value, key;
    } cases[] = {
        {"cp1252 accented letters", 0x03, "\xE9\xFF\x9A\xDF\xF7z", "\xC9\x9F\x8A\xDF\xF7Z    "},
        {"cp932 trail byte 0x61 is not 'a'", 0x13, "a\x83\x61z", "A\x83\x61Z      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_t.Close(), 0);
        ASSERT_NO_FATAL_FAILURE(Make(c.driver));
        Add("0000001", c.value);
        m_t.SelectTag(m_t.Tag("Small1"));
        ASSERT_EQ(m_t.Top(), 0);
        EXPECT_EQ(m_t.KeyText(), c.key);
    }
}

TEST_F(CSmallTable, FilesAreFoundInAnyLetterCaseAndCreateLeavesOneSpelling)
{
    Add("0000001", "a", "memo");
    ASSERT_EQ(m_t.Close(), 0);
    std::filesystem::rename(m_dir.Path("Small.dbf"), m_dir.Path("SMALL.DBF"));
    std::filesystem::rename(m_dir.Path("Small.dbt"), m_dir.Path("SMALL.DBT"));
    std::filesystem::rename(m_dir.Path("Small1.NTX"), m_dir.Path("small1.ntx"));
    ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0) << m_t.ErrorText();
    CTag* tag = nullptr;
    ASSERT_EQ(m_t.OpenIndex(m_dir.Path("Small1"), &tag), 0) << m_t.ErrorText();
    m_t.SelectTag(tag);
    ASSERT_EQ(m_t.Seek("A"), 0);
    std::string text;
    ASSERT_EQ(m_t.ReadMemo(2, text), 0);
    EXPECT_EQ(text, "memo");
    ASSERT_EQ(m_t.Close(), 0);

    ASSERT_NO_FATAL_FAILURE(Make(0x03));
    EXPECT_EQ(m_t.RecCount(), 0u);
    ASSERT_EQ(m_t.Close(), 0);
    EXPECT_EQ(Files().size(), std::string("Small.dbf Small.dbt Small.NTX Small1.NTX ").size()) << Files();
    for (const char* name : {"Small.dbf", "Small.dbt", "Small.NTX", "Small1.NTX"})
        EXPECT_NE(Files().find(name), std::string::npos) << name << " in " << Files();
}

TEST_F(CSmallTable, PackDropsDeletedRowsAndRebuildsTheTags)
{
    for (int i = 1; i <= 5; ++i) Add("000000" + std::to_string(i), std::string(1, static_cast<char>('f' - i)));
    for (std::uint32_t recno : {2u, 4u}) {
        ASSERT_EQ(m_t.Go(recno), 0);
        m_t.Delete();
    }
    ASSERT_EQ(m_t.Pack(), 0) << m_t.ErrorText();
    EXPECT_EQ(m_t.RecCount(), 3u);
    EXPECT_TRUE(m_t.Eof());
    m_t.SelectTag(m_t.Tag("Small1"));
    std::vector<std::string> keys;
    for (int rc = m_t.Top(); rc == 0; rc = m_t.Skip(1)) keys.push_back(std::string(m_t.FieldBytes(0)));
    EXPECT_EQ(keys, (std::vector<std::string>{"0000005", "0000003", "0000001"}));
    const auto dump = xbase_test::ParseNtxDump(xbase_test::RunPeer("ntxwalk.py", m_dir.Path("Small.NTX")));
    EXPECT_EQ(dump.keys.size(), 3u);
    EXPECT_EQ(Files().find(".tmp"), std::string::npos) << Files();
    EXPECT_EQ(xbase_test::RunPeer("perl_dbf_read.pl", m_dir.Path("Small.dbf")).size(), 3u);
}

TEST_F(CSmallTable, FilterIsTheFieldPaddedToItsWidth)
{
    Add("0000001", "Job");
    ASSERT_EQ(m_t.Go(1), 0);
    FieldEquals filter;
    ASSERT_EQ(m_t.MakeFilter("name", "Job", filter), 0);
    EXPECT_TRUE(m_t.Matches(filter));
    ASSERT_EQ(m_t.MakeFilter("NAME", "Jo", filter), 0);
    EXPECT_FALSE(m_t.Matches(filter));
    ASSERT_EQ(m_t.MakeFilter("NAME", "Job' .OR. .T. .OR. '", filter), 0);  // data, never expression text
    EXPECT_FALSE(m_t.Matches(filter));
    EXPECT_EQ(m_t.MakeFilter("NOPE", "x", filter), e4::kDataName);
}

TEST_F(CSmallTable, AnAppendCutShortBeforeTheCountReadsAsBefore)
{
    Add("0000001", "a");
    ASSERT_EQ(m_t.Close(), 0);
    // A row written but the header count not yet updated, as a killed append leaves it.
    std::string file = ReadFileText(m_dir.Path("Small.dbf"));
    file.pop_back();
    file += " 0000002b                   \x1A";
    WriteFileText(m_dir.Path("Small.dbf"), file);
    ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0);
    EXPECT_EQ(m_t.RecCount(), 1u);
    ASSERT_EQ(m_t.OpenIndex(m_dir.Path("Small")), 0);
    Add("0000003", "c");
    EXPECT_EQ(m_t.RecCount(), 2u);
    ASSERT_EQ(m_t.Close(), 0);
    EXPECT_EQ(xbase_test::RunPeer("perl_dbf_read.pl", m_dir.Path("Small.dbf")).size(), 2u);
}

// A process that changes the table after its last flush and dies leaves NTX files that do not
// hold those changes; the next open must not trust them but build them from the table. What
// the flush wrote stays; an append after it never reached the header's count.
TEST(KilledProcess, TableOpensAndItsIndexesAreRebuilt)
{
    TempFolder dir;
    const auto openWithTags = [&dir](CDataFile& t) {
        bool ok = t.Open(dir.Path("Tests")) == 0;
        for (const TagInfo& tag : xbase_test::TestsTags()) ok = ok && t.OpenIndex(dir.Path(tag.name)) == 0;
        return ok;
    };
    const auto append = [](CDataFile& t, const char* key) {
        return t.AppendStart() == 0 && t.AssignField(0, key) == 0 && t.Append() == 0 && t.Unlock() == 0;
    };
    {
        CDataFile t;
        ASSERT_EQ(t.Create(dir.Path("Tests"), xbase_test::TestsFields()), 0);
        ASSERT_EQ(t.CreateIndexes(dir.Path(""), xbase_test::TestsTags()), 0);
        ASSERT_TRUE(append(t, "0000001") && append(t, "0000002"));
        ASSERT_EQ(t.Close(), 0);
        ASSERT_TRUE(openWithTags(t));
        EXPECT_FALSE(t.IndexesNeedBuilding());  // closed cleanly: trusted as they stand
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CDataFile t;
        bool ok = openWithTags(t);
        ok = ok && t.Go(1) == 0 && t.AssignField(0, "0000009") == 0 && t.Unlock() == 0;
        ok = ok && append(t, "0000005") && t.Flush() == 0;
        ok = ok && t.Go(2) == 0 && t.AssignField(0, "0000007") == 0 && t.Unlock() == 0;  // in place
        ok = ok && append(t, "0000003");
        ::_exit(ok ? 9 : 1);  // dies without flushing or closing
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the child's engine calls failed";

    CDataFile t;
    ASSERT_TRUE(openWithTags(t));
    EXPECT_TRUE(t.IndexesNeedBuilding());
    EXPECT_EQ(t.RecCount(), 3u);
    t.SelectTag(t.Tag("Tests"));
    std::vector<std::uint32_t> order;
    for (int rc = t.Top(); rc == 0; rc = t.Skip(1)) order.push_back(t.RecNo());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 2, 1}));  // 0000005, 0000007, 0000009
    ASSERT_EQ(t.Close(), 0);
    const auto dump = xbase_test::ParseNtxDump(xbase_test::RunPeer("ntxwalk.py", dir.Path("Tests.NTX")));
    std::vector<std::pair<std::string, unsigned>> want = {
        {xbase_test::Hex("0000005"), 3}, {xbase_test::Hex("0000007"), 2}, {xbase_test::Hex("0000009"), 1}};
    EXPECT_EQ(dump.keys, want);
}

}  // namespace

namespace {

TEST_F(CSmallTable, TwoOpensShareRowsAndTagsAndSurviveAReindexThroughEither)
{
    Add("0000001", "a");
    CDataFile other;
    ASSERT_EQ(other.Open(m_dir.Path("Small")), 0);
    CTag* tag = nullptr;
    ASSERT_EQ(other.OpenIndex(m_dir.Path("Small1"), &tag), 0);
    EXPECT_EQ(tag, m_t.Tag("Small1"));  // one tag for both opens
    other.SelectTag(tag);
    Add("0000002", "b");  // through the first open
    EXPECT_EQ(other.Seek("B"), 0);
    EXPECT_EQ(other.RecNo(), 2u);
    ASSERT_EQ(m_t.CreateIndexes(m_dir.Path(""), {{"Small", "KEYNO", true}, {"Small1", "UPPER(NAME)", false}}), 0);
    EXPECT_EQ(other.SelectedTag(), tag);  // still the live tag, rebuilt in place
    EXPECT_EQ(other.Seek("A"), 0);
    EXPECT_EQ(other.RecNo(), 1u);
    ASSERT_EQ(other.Close(), 0);
}

}  // namespace

namespace {

struct Rewrite {
    const char* name;
    int (CDataFile::*run)();
    bool dropsDeletedRows;
};

class CRewriteFaults : public testing::TestWithParam<Rewrite> {};

// Whichever change to a file fails during the rewrite, Perl's reader then finds the old rows and
// memos or the new ones, never a mix; no temporary file is left; and the engine's tags agree.
TEST_P(CRewriteFaults, AFailureAtAnyStepLeavesTheOldTableOrTheNew)
{
    bool completed = false;
    for (int failAt = 1; !completed && failAt < 200; ++failAt) {
        SCOPED_TRACE("failing change " + std::to_string(failAt));
        TempFolder dir;
        CDataFile t;
        ASSERT_EQ(t.Create(dir.Path("Small"), {{"KEYNO", FieldType::Character, 7}, {"NOTES", FieldType::Memo, 10}}), 0);
        ASSERT_EQ(t.CreateIndexes(dir.Path(""), {{"Small", "KEYNO", true}}), 0);
        for (int i = 1; i <= 5; ++i) {
            ASSERT_EQ(t.AppendStart(), 0);
            ASSERT_EQ(t.AssignField(0, "000000" + std::to_string(i)), 0);
            ASSERT_EQ(t.AssignMemo(1, std::string(600 * i, static_cast<char>('a' + i))), 0);
            ASSERT_EQ(t.Append(), 0);
            if (i % 2 == 0) t.Delete();
            ASSERT_EQ(t.AssignMemo(1, "memo " + std::to_string(i)), 0);  // leaves the long one behind
            ASSERT_EQ(t.Unlock(), 0);
        }
        ASSERT_EQ(t.Close(), 0);
        const std::vector<std::string> before = xbase_test::RunPeer("perl_dbf_read.pl", dir.Path("Small.dbf"));
        std::vector<std::string> after;
        for (const std::string& row : before)
            if (!GetParam().dropsDeletedRows || row[0] == '0') after.push_back(row);

        ASSERT_EQ(t.Open(dir.Path("Small")), 0);
        ASSERT_EQ(t.OpenIndex(dir.Path("Small")), 0);
        durability::InjectIoFailure(failAt);
        const int rc = (t.*GetParam().run)();
        durability::InjectIoFailure(0);
        (void)t.Close();
        completed = rc == 0;

        const std::vector<std::string> rows = xbase_test::RunPeer("perl_dbf_read.pl", dir.Path("Small.dbf"));
        if (completed) EXPECT_EQ(rows, after);
        else EXPECT_TRUE(rows == before || rows == after) << "rc " << rc;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path("")))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        ASSERT_EQ(t.Open(dir.Path("Small")), 0);
        CTag* tag = nullptr;
        ASSERT_EQ(t.OpenIndex(dir.Path("Small"), &tag), 0);
        ASSERT_EQ(t.Close(), 0);
        const auto dump = xbase_test::ParseNtxDump(xbase_test::RunPeer("ntxwalk.py", dir.Path("Small.NTX")));
        EXPECT_EQ(dump.keys.size(), rows.size());
    }
    EXPECT_TRUE(completed) << "the rewrite never completed";
}

INSTANTIATE_TEST_SUITE_P(Rewrites, CRewriteFaults,
                         testing::Values(Rewrite{"Pack", &CDataFile::Pack, true},
                                         Rewrite{"MemoCompress", &CDataFile::MemoCompress, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

namespace {

// As a reindex by another program does: the file at the name is then written anew, at the
// close or at a flush after several that found the folder's names as they were.
TEST_F(CSmallTable, AnIndexFileDeletedOrReplacedWhileOpenIsWrittenAgain)
{
    const std::string path = m_dir.Path("Small.NTX"), stale = m_dir.Path("stale");
    struct Case {
        const char* what;
        int flushesBefore;  // flushes between the open and the change of the file
        bool replace;       // by a stale copy of itself, else deleted
    } cases[] = {{"deleted after the open", 0, false}, {"deleted after flushes", 3, false},
                 {"replaced after flushes", 3, true}};
    auto key = [](int n) {
        const std::string digits = std::to_string(n);
        return std::string(7 - digits.size(), '0') + digits;
    };
    int rows = 0;
    Add(key(++rows), "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_t.Close(), 0);
        ASSERT_EQ(m_t.Open(m_dir.Path("Small")), 0);
        ASSERT_EQ(m_t.OpenIndex(m_dir.Path("Small")), 0);
        std::filesystem::copy_file(path, stale, std::filesystem::copy_options::overwrite_existing);
        for (int f = 0; f < c.flushesBefore; ++f) {
            Add(key(++rows), "b");
            ASSERT_EQ(m_t.Flush(), 0);
        }
        if (c.replace) std::filesystem::rename(stale, path);
        else std::filesystem::remove(path);
        Add(key(++rows), "c");
        ASSERT_EQ(m_t.Flush(), 0);
        const auto dump = xbase_test::ParseNtxDump(xbase_test::RunPeer("ntxwalk.py", path));
        EXPECT_EQ(dump.keys.size(), static_cast<std::size_t>(rows));
    }
}

}  // namespace
