#include "database/Table.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "DatabaseFixture.h"
#include "database/Master.h"
#include "database/TablePlace.h"
#include "database/Tests.h"
#include "platform/Durability.h"
#include "platform/xbase/File.h"

namespace {

class TableTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    }
    void TearDown() override
    {
        (void)tests.Close();
        DatabaseTest::TearDown();
    }

    // Appends a test of job `parent` and returns its key; `deleted` marks it at once.
    std::string AddTest(const std::string& parent, const std::string& from, bool deleted = false)
    {
        EXPECT_EQ(tests.AppendRecord(), 0u);
        Set(tests, "Parent", parent);
        Set(tests, "From", from);
        Commit(tests);
        std::string key = Get(tests, "KeyNo");
        if (deleted) {
            EXPECT_TRUE(tests.DeleteCurrent());
        }
        return key;
    }
    std::string From() const { return Get(tests, "From"); }

    UTests tests;
};

TEST_F(TableTest, SeekOnParentPassesOverDeletedFirstRowOfThatParent)
{
    AddTest("0000001", "gone", true);
    AddTest("0000002", "other job");
    AddTest("0000001", "kept");
    tests.SelectTag(tests.Tag(1));  // PARENT

    EXPECT_TRUE(tests.Seek("0000001"));
    EXPECT_EQ(From(), "kept");

    ASSERT_TRUE(tests.DeleteCurrent());
    EXPECT_FALSE(tests.Seek("0000001"));
    EXPECT_TRUE(tests.Eof());
}

TEST_F(TableTest, SeekMatchesTheTextAsAPrefixOfTheKey)
{
    UMaster master;
    ASSERT_EQ(master.OpenAt(dir.Path()), 0u);
    for (const char* name : {"Job10", "Job2"}) {
        ASSERT_EQ(master.AppendNode(), 0u);
        Set(master, "Name", name);
        Commit(master);
    }
    master.SelectTag(master.Tag(1));  // NAME
    EXPECT_TRUE(master.Seek("Job1"));
    EXPECT_EQ(Get(master, "Name"), "Job10");

    ASSERT_EQ(master.AppendNode(), 0u);
    Set(master, "Name", "Job1");
    Commit(master);
    master.SelectTag(master.Tag(1));
    EXPECT_TRUE(master.Seek("Job1"));
    EXPECT_EQ(Get(master, "Name"), "Job1");
    EXPECT_FALSE(master.Seek("Job3"));
    EXPECT_EQ(master.Close(), 0);
}

// Rows in record order: job 1 "a", job 2 "b", job 1 "c" deleted, job 1 "d", job 2 "e".
// With the filter on job 1 only "a" and "d" are valid.
TEST_F(TableTest, FirstAndSkipStopAtTheValidRowsAtBothEnds)
{
    AddTest("0000001", "a");
    AddTest("0000002", "b");
    AddTest("0000001", "c", true);
    AddTest("0000001", "d");
    AddTest("0000002", "e");
    tests.SelectTag(nullptr);
    ASSERT_EQ(tests.SetFilter("PARENT", "0000001"), 0u);

    ASSERT_EQ(tests.First(), 0u);
    EXPECT_EQ(From(), "a");
    EXPECT_EQ(tests.Skip(1), 0u);
    EXPECT_EQ(From(), "d");
    EXPECT_EQ(tests.Skip(1), ids::IDS_R4EOF);
    EXPECT_EQ(From(), "d");
    EXPECT_EQ(tests.Skip(-1), 0u);
    EXPECT_EQ(From(), "a");
    EXPECT_EQ(tests.Skip(-1), ids::IDS_R4BOF);
    EXPECT_EQ(From(), "a");
    EXPECT_EQ(tests.Skip(5), ids::IDS_R4EOF);
    EXPECT_EQ(From(), "d");
    EXPECT_EQ(tests.Skip(0), 0u);
    EXPECT_EQ(From(), "d");
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "end and beginning of file are results, not failures";

    ASSERT_EQ(tests.SetFilter("PARENT", "0000003"), 0u);
    EXPECT_EQ(tests.First(), ids::IDS_R4EOF);
    tests.ClearFilter();
    EXPECT_EQ(tests.First(), 0u);
    EXPECT_EQ(From(), "a");
}

TEST_F(TableTest, FirstOnEmptyOrAllDeletedTableIsEndOfFile)
{
    EXPECT_EQ(tests.First(), ids::IDS_R4EOF);
    EXPECT_EQ(tests.Skip(1), ids::IDS_R4EOF);
    EXPECT_EQ(tests.Skip(-1), ids::IDS_R4BOF);
    AddTest("0000001", "x", true);
    AddTest("0000001", "y", true);
    EXPECT_EQ(tests.First(), ids::IDS_R4EOF);
    EXPECT_EQ(tests.Skip(-1), ids::IDS_R4BOF);
    EXPECT_EQ(tests.Skip(1), ids::IDS_R4EOF);
    EXPECT_TRUE(tests.Eof());
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(TableTest, FilterOnAFieldTheTableLacksIsAnErrorAndLeavesNoFilter)
{
    AddTest("0000001", "a");
    EXPECT_NE(tests.SetFilter("NOSUCH", "x"), 0u);
    EXPECT_FALSE(tests.HasFilter());
    EXPECT_FALSE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(TableTest, SeventeenthOpenIsRefusedAndTheLowestFreedSlotIsTakenNext)
{
    // The fixture's object holds slot 1.
    std::vector<std::unique_ptr<UTests>> more;
    for (int i = 2; i <= 16; ++i) {
        more.push_back(std::make_unique<UTests>());
        ASSERT_EQ(more.back()->OpenAt(dir.Path()), 0u) << "open " << i;
    }
    EXPECT_EQ(more[8]->GetAlias(), "TestsA");
    EXPECT_EQ(more[14]->GetAlias(), "Tests10");
    UTests extra;
    EXPECT_EQ(extra.OpenAt(dir.Path()), ids::kNoAliasSlot);
    EXPECT_FALSE(extra.IsOpen());
    EXPECT_EQ(ErrorIds(), (std::vector<StringId>{ids::kNoAliasSlot, ids::kNoAliasSlot}));

    more[3].reset();  // slot 5, freed by an object destroyed while open
    EXPECT_EQ(extra.OpenAt(dir.Path()), 0u);
    EXPECT_EQ(extra.Slot(), 5);
    EXPECT_EQ(extra.GetAlias(), "Tests5");
    EXPECT_EQ(extra.Close(), 0);
    for (auto& t : more) {
        if (t) {
            EXPECT_EQ(t->Close(), 0);
        }
    }
}

TEST_F(TableTest, FailedCloseStillFreesTheAliasSlot)
{
    TempFolder folder;
    UTests other;
    ASSERT_EQ(other.RecreateAt(folder.Path()), 0u);
    ASSERT_EQ(other.ReindexAt(folder.Path()), 0u);
    ASSERT_EQ(other.Close(), 0);
    ASSERT_EQ(other.OpenAt(folder.Path()), 0u);
    ASSERT_EQ(other.Slot(), 2);
    ASSERT_EQ(other.AppendRecord(), 0u);
    durability::InjectIoFailure(1);  // the close cannot write the changed table
    EXPECT_NE(other.Close(), 0);
    durability::InjectIoFailure(0);
    EXPECT_FALSE(other.IsOpen());
    theGlobals.m_ErrorList.DeleteAll();

    UTests next;
    ASSERT_EQ(next.OpenAt(dir.Path()), 0u);
    EXPECT_EQ(next.Slot(), 2);
    EXPECT_EQ(next.Close(), 0);
}

TEST_F(TableTest, PopRestoresRowAndTagOrReports248WhenTheRowIsGone)
{
    const std::string first = AddTest("0000001", "a");
    AddTest("0000001", "b");
    tests.SelectTag(tests.Tag(2));
    ASSERT_TRUE(tests.Seek("A"));
    ASSERT_TRUE(tests.PushPosition());
    tests.SelectTag(tests.Tag(1));
    ASSERT_EQ(tests.Skip(1), 0u);
    EXPECT_EQ(tests.PopPosition(true), 0u);
    EXPECT_EQ(From(), "a");
    EXPECT_EQ(tests.GetSelectedTag(), tests.Tag(2));

    ASSERT_TRUE(tests.PushPosition());
    ASSERT_TRUE(tests.DeleteCurrent());
    EXPECT_EQ(tests.PopPosition(true), ids::kPositionLost);
    EXPECT_EQ(tests.GetSelectedTag(), tests.Tag(2));
    ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_NE(theGlobals.m_ErrorList.Entries().front().GetText().find(first), std::string::npos);
    theGlobals.m_ErrorList.DeleteAll();

    // Popping an empty stack is refused and nothing moves.
    tests.SelectTag(nullptr);
    ASSERT_EQ(tests.First(), 0u);
    ASSERT_EQ(tests.Skip(0), 0u);
    const std::string before = From();
    EXPECT_EQ(tests.PopPosition(true), ids::kPositionLost);
    EXPECT_EQ(From(), before);
    EXPECT_EQ(ErrorIds(), std::vector<StringId>{ids::kPositionLost});
}

// A table standing on no valid row has no row to be sought again: its position comes back as
// end of file, with nothing on the error list (a lookup that saves and restores the position
// of a table left on a row just deleted, as emptying the wastebasket leaves Master, once
// wrote 248 into the log).
TEST_F(TableTest, PopOfAPositionOnNoValidRowReturnsToEndOfFile)
{
    const struct {
        const char* name;
        std::function<void()> standOnNoValidRow;
    } cases[] = {
        {"AtEndOfFile", [&] { ASSERT_EQ(tests.GoEof(), 0u); }},
        {"OnADeletedRow", [&] { ASSERT_TRUE(tests.DeleteCurrent()); }},
        {"OnARowTheFilterRejects", [&] { ASSERT_EQ(tests.SetFilter("Parent", "0000009"), 0u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tests.ClearFilter();
        AddTest("0000001", "a");
        AddTest("0000001", "b");
        tests.SelectTag(tests.Tag(2));
        ASSERT_TRUE(tests.Seek("A"));
        c.standOnNoValidRow();
        ASSERT_TRUE(tests.PushPosition());
        tests.ClearFilter();
        ASSERT_TRUE(tests.Seek("B"));
        EXPECT_EQ(tests.PopPosition(true), 0u);
        EXPECT_TRUE(tests.Eof());
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << ErrorIds().front();
        theGlobals.m_ErrorList.DeleteAll();
    }
}

// Two rows share the Parent key, so only the row itself (not its key) tells them apart.
TEST_F(TableTest, PlaceGuardPutsBackTagFilterAndTheVeryRow)
{
    AddTest("0000001", "first");
    AddTest("0000002", "other");
    AddTest("0000001", "second");
    tests.SelectTag(tests.Tag(1));  // PARENT
    ASSERT_EQ(tests.SetFilter("Parent", "0000001"), 0u);
    ASSERT_EQ(tests.First(), 0u);
    ASSERT_EQ(tests.Skip(1), 0u);
    ASSERT_EQ(From(), "second");
    {
        CTablePlace keep(tests);
        tests.ClearFilter();
        tests.SelectTag(tests.Tag(0));
        ASSERT_EQ(tests.First(), 0u);
        ASSERT_EQ(From(), "first");
    }
    EXPECT_EQ(From(), "second");
    EXPECT_EQ(tests.GetSelectedTag(), tests.Tag(1));
    EXPECT_TRUE(tests.HasFilter());
    EXPECT_NE(tests.Skip(1), 0u) << "the filter still passes over the other job's row";
    EXPECT_EQ(From(), "second");

    // A table at end of file, without filter, is left there.
    tests.ClearFilter();
    ASSERT_EQ(tests.GoEof(), 0u);
    {
        CTablePlace keep(tests);
        ASSERT_EQ(tests.SetFilter("Parent", "0000002"), 0u);
        ASSERT_EQ(tests.First(), 0u);
    }
    EXPECT_TRUE(tests.Eof());
    EXPECT_FALSE(tests.HasFilter());
}

TEST_F(TableTest, FieldsKeepTheirWidthsDatesAndCodePage)
{
    AddTest("0000001", "a");
    const FieldHandle from = tests.Field(std::string_view("From"));
    const FieldHandle date = tests.Field(std::string_view("TestDate"));

    ASSERT_EQ(tests.SetString(from, std::string(40, 'x')), 0u);
    EXPECT_EQ(From(), std::string(32, 'x'));
    ASSERT_EQ(tests.SetString(from, "ABC"), 0u);
    EXPECT_EQ(From(), "ABC");
    // Text is stored in the table's code page (cp1252) and read back as UTF-8.
    ASSERT_EQ(tests.SetString(from, "Müller"), 0u);
    EXPECT_EQ(std::string(tests.StoredText(from)).substr(0, 6), "M\xFCller");
    EXPECT_EQ(From(), "Müller");

    std::string text;
    ASSERT_EQ(tests.SetDateText(date, "18-aug-2005"), 0u);
    tests.GetDate(text, date);
    EXPECT_EQ(text, "20050818");
    tests.GetDateText(text, date);
    EXPECT_EQ(text, "18-Aug-2005");
    ASSERT_EQ(tests.SetDate(date, "20000229"), 0u);
    tests.GetDateText(text, date);
    EXPECT_EQ(text, "29-Feb-2000");
    ASSERT_EQ(tests.SetDate(date, "not a date"), 0u);
    tests.GetDate(text, date);
    EXPECT_EQ(text, "        ");

    EXPECT_EQ(tests.SetString(-1, "x"), ids::kFieldRefused);
    EXPECT_EQ(ErrorIds(), std::vector<StringId>{ids::kFieldRefused});
}

// "Łódź" in a cp1252 table: the value is refused whole, never stored as "?ód?", and the
// field keeps what it held; a memo the same.
TEST_F(TableTest, TextTheCodePageCannotHoldIsRefusedNotReplaced)
{
    strings.texts[ids::kTextNotStorable] = "cannot store %1";
    AddTest("0000001", "a");
    const FieldHandle from = tests.Field(std::string_view("From"));
    const FieldHandle notes = tests.Field(std::string_view("Notes"));
    ASSERT_EQ(tests.SetString(from, "Lodz"), 0u);
    ASSERT_EQ(tests.SetMemo(notes, "kept"), 0u);
    EXPECT_EQ(tests.SetString(from, "\xC5\x81\xC3\xB3" "d\xC5\xBA"), ids::kTextNotStorable);
    EXPECT_EQ(tests.SetMemo(notes, "\xC5\x81"), ids::kTextNotStorable);
    EXPECT_EQ(From(), "Lodz");
    std::string memo;
    tests.GetMemo(memo, notes);
    EXPECT_EQ(memo, "kept");
    EXPECT_EQ(ErrorIds(), (std::vector<StringId>{ids::kTextNotStorable, ids::kTextNotStorable}));
    const std::string entry = theGlobals.m_ErrorList.Entries().back().GetText();
    EXPECT_TRUE(entry.starts_with("cannot store \"\xC5\x81\" \"\xC5\xBA\" - Tests1::FROM (Table ")) << entry;
}

TEST_F(TableTest, JapaneseTableNeverSplitsADoubleByteCharacterAtTheFieldsEnd)
{
    TempFolder jp;
    UTests japanese;
    ASSERT_EQ(japanese.RecreateAt(jp.Path(), 0x13), 0u);  // cp932
    ASSERT_EQ(japanese.AppendRecord(), 0u);
    const FieldHandle from = japanese.Field(std::string_view("From"));
    // 31 bytes, then a character of two bytes that does not fit in the 32-byte field.
    ASSERT_EQ(japanese.SetString(from, std::string(31, 'x') + "日"), 0u);
    EXPECT_EQ(Get(japanese, "From"), std::string(31, 'x'));
    ASSERT_EQ(japanese.SetString(from, "日本"), 0u);
    EXPECT_EQ(std::string(japanese.StoredText(from)).substr(0, 4), "\x93\xFA\x96\x7B");
    EXPECT_EQ(Get(japanese, "From"), "日本");
    EXPECT_EQ(japanese.Close(), 0);
}

TEST_F(TableTest, MemoIsReadWholeAndSurvivesAReadModifyWrite)
{
    AddTest("0000001", "a");
    std::string longMemo;
    for (int i = 0; longMemo.size() < 70000; ++i) longMemo += "line " + std::to_string(i) + "\n";
    const FieldHandle notes = tests.Field(std::string_view("Notes"));
    ASSERT_EQ(tests.SetMemo(notes, longMemo), 0u);
    Commit(tests);

    CTestRecord record;
    const std::string key = Get(tests, "KeyNo");
    ASSERT_TRUE(tests.ReadRecord(record, key));
    EXPECT_EQ(record[rec::TestNotes], longMemo);
    record[rec::TestParent] = "0000009";
    ASSERT_EQ(tests.PutRecord(record), 0u);
    Commit(tests);
    std::string memo;
    tests.GetMemo(memo, notes);
    EXPECT_EQ(memo, longMemo);
}

TEST_F(TableTest, ReindexLeavesExactlyTheIndexSetAndRebuildsAMissingIndex)
{
    AddTest("0000001", "a");
    ASSERT_EQ(tests.Close(), 0);
    std::filesystem::remove(dir.Path("Tests2.NTX"));
    // Index files are derived data: a missing one is built anew from the table, and said so
    // on the error list with the file's name.
    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    EXPECT_EQ(tests.RebuiltIndexes(), std::vector<std::string>{"Tests2.NTX"});
    const auto& entries = theGlobals.m_ErrorList.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].GetId(), ids::kIndexRebuilt);
    EXPECT_NE(entries[0].GetText().find(dir.Path("Tests2.NTX")), std::string::npos) << entries[0].GetText();
    tests.SelectTag(tests.Tag(2));
    EXPECT_TRUE(tests.Seek("A"));
    ASSERT_EQ(tests.Close(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("Tests2.NTX")));
    theGlobals.m_ErrorList.DeleteAll();

    ASSERT_EQ(tests.ReindexAt(dir.Path()), 0u);
    ASSERT_EQ(tests.Close(), 0);
    // Reindexing an open table drops its tags: a handle kept from before selects record order.
    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    const TagHandle kept = tests.Tag(2);
    ASSERT_EQ(tests.ReindexAt(dir.Path()), 0u);
    tests.SelectTag(kept);
    EXPECT_EQ(tests.GetSelectedTag(), nullptr);
    ASSERT_EQ(tests.Close(), 0);
    std::vector<std::string> indexFiles;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Tests", 0) == 0 && name != "Tests.dbf" && name != "Tests.dbt") indexFiles.push_back(name);
        EXPECT_NE(entry.path().extension(), ".CGP");
    }
    std::sort(indexFiles.begin(), indexFiles.end());
    EXPECT_EQ(indexFiles, (std::vector<std::string>{"Tests.NTX", "Tests1.NTX", "Tests2.NTX"}));

    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    tests.SelectTag(tests.Tag(2));
    EXPECT_TRUE(tests.Seek("A"));
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

}  // namespace

namespace {

// A damaged folder is refused through the table layer with the engine's words naming the file,
// and the refusal leaves every file byte for byte as it was.
TEST_F(DatabaseTest, RefusedOpenNamesTheFileAndChangesNothing)
{
    {
        UTests tests;
        ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
        ASSERT_EQ(tests.AppendRecord(), 0u);
        Set(tests, "From", "A1");
        Commit(tests);
        ASSERT_EQ(tests.Close(), 0);
    }
    struct Case {
        const char* name;
        const char* file;       // written over
        std::string find, put;  // bytes replaced in it
        const char* named;      // what the error list's detail must hold
    } cases[] = {
        // The third tag's key names a field the table lacks, so its index cannot be built: the
        // table is refused, after the first two tags had opened.
        {"renamed field", "Tests.dbf", std::string("FROM\0", 5), std::string("FRXM\0", 5), "Tests.dbf"},
        {"memo next free past the end", "Tests.dbt", std::string("\x01\x00\x00\x00", 4),
         std::string("\x00\x00\x00\x40", 4), "Tests.dbt"},
    };
    for (const Case& c : cases) {
        const auto good = FolderSnapshot(dir.Path());
        std::string bytes = good.at(c.file);
        const std::size_t at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.name;
        bytes.replace(at, c.put.size(), c.put);
        WriteFileText(dir.Path() + c.file, bytes);
        const auto damaged = FolderSnapshot(dir.Path());

        theGlobals.m_ErrorList.DeleteAll();
        UTests tests;
        EXPECT_NE(tests.OpenAt(dir.Path()), 0u) << c.name;
        ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty()) << c.name;
        const std::string& detail = theGlobals.m_ErrorList.Entries().back().GetText();
        EXPECT_NE(detail.find(c.named), std::string::npos) << c.name << ": " << detail;
        EXPECT_EQ(FolderSnapshot(dir.Path()), damaged) << c.name;
        WriteFileText(dir.Path() + c.file, good.at(c.file));
    }
}

// A table of rows 15,000 bytes long: a megabyte holds some 70 of them, so a pass over 150 rows
// takes three reads.
class WideTable : public CTable {
public:
    int Open() override { return -1; }
    int Create() override { return -1; }
    int Close() override { return static_cast<int>(CloseTable(m_mask, m_slot)); }
    int Reindex() override { return -1; }
    StringId OpenIn(const std::string& folder) { return OpenTable(m_slot, m_mask, folder, "Wide", {}); }

private:
    std::uint16_t m_mask = 0;
    int m_slot = 0;
};

TEST_F(TableTest, ReadRowsMeetsEveryRowOnceInOrderAcrossItsReads)
{
    constexpr std::uint32_t kRows = 150;
    {
        std::vector<xbase::FieldInfo> fields;
        for (int i = 0; i < 60; ++i) fields.push_back({"F" + std::to_string(i), FieldType::Character, 250});
        xbase::CDataFile made;
        ASSERT_EQ(made.Create(dir.Path() + "Wide", fields), 0);
        for (std::uint32_t n = 1; n <= kRows; ++n) {
            ASSERT_EQ(made.AppendStart(), 0);
            made.Blank();
            ASSERT_EQ(made.AssignField(0, std::to_string(n)), 0);
            ASSERT_EQ(made.Append(), 0) << made.ErrorText();
        }
        ASSERT_EQ(made.Close(), 0);
    }
    WideTable wide;
    ASSERT_EQ(wide.OpenIn(dir.Path()), 0u);
    ASSERT_TRUE(wide.GoRow(7));
    std::vector<std::uint32_t> met;
    auto meet = [&](std::string_view row) {
        met.push_back(static_cast<std::uint32_t>(std::stoul(std::string(wide.FieldBytesOf(row, 0)))));
    };
    ASSERT_TRUE(wide.ReadRows(1, kRows, meet).ok());
    std::vector<std::uint32_t> all(kRows);
    for (std::uint32_t n = 0; n < kRows; ++n) all[n] = n + 1;
    EXPECT_EQ(met, all);
    EXPECT_EQ(wide.RowNumber(), 7u) << "the current row stays";

    // One row more than the table holds: the reads before the one that fails are met, and the
    // failure names the file.
    met.clear();
    const Status st = wide.ReadRows(1, kRows + 1, meet);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("Wide"), std::string::npos) << st.message();
    EXPECT_LT(met.size(), kRows);
    EXPECT_TRUE(std::equal(met.begin(), met.end(), all.begin()));
    EXPECT_EQ(wide.Close(), 0);
}

}  // namespace
