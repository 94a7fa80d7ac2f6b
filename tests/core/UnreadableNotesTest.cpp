// Notes whose memo cannot be read: the open tells them once (table, row, the row's name, why,
// how many), the edit dialogs show them as unreadable rather than empty, and saving the job
// or test keeps the stored reference unless a new note was typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "platform/xbase/DbfFormat.h"
#include "platform/xbase/File.h"
#include "support/DocumentFolder.h"

namespace {

// Writes `bytes` over a field of a row of the table file, as damage on the disk would.
void PatchField(const std::string& path, std::uint32_t recno, const std::string& field, const std::string& bytes)
{
    std::string file = ReadFileText(path);
    const std::size_t headerLength = xbase::GetU16(file.data() + xbase::kHdrHeaderLength);
    const std::size_t recordLength = xbase::GetU16(file.data() + xbase::kHdrRecordLength);
    std::size_t at = 1;  // the deletion flag
    for (std::size_t desc = xbase::kHdrSize; desc + 1 < headerLength; desc += xbase::kFieldDescSize) {
        if (std::string(file.data() + desc) == field) {
            file.replace(headerLength + (recno - 1) * recordLength + at, bytes.size(), bytes);
            WriteFileText(path, file);
            return;
        }
        at += static_cast<unsigned char>(file[desc + xbase::kFieldWidth]);
    }
    FAIL() << "no field " << field;
}

class UnreadableNotesTest : public DocumentTest {
protected:
    void SetUp() override
    {
        strings.texts[ids::kNotesUnreadableAtOpen] = "unreadable: %1";
        strings.texts[ids::kNotePastEnd] = "%1 row %2 (%3) past the end of %4";
        strings.texts[ids::kNoteNoEndMark] = "%1 row %2 (%3) no end mark in %4";
        strings.texts[ids::kNoteNotANumber] = "%1 row %2 (%3) no number";
        strings.texts[ids::kNotesMore] = "and %1 more";
        job = MakeJob("Site", rootKey);
        Receive(job);
        test = StoreUpload(MakeTest(job, "A1", "B1"));
        ShowInGrid({test});
        tree.SetCurrentNode(NodeOf(job));
        // The job's note in Master.dbt, the test's in Tests.dbt.
        dialogs.onJob = [](JobDialogData& d, CTessaraDoc&) {
            d.notes = "job note";
            return true;
        };
        doc.Jobs().OnEditJob();
        dialogs.onTest = [](TestDialogData& d) {
            d.notes = "test note";
            return true;
        };
        doc.Tests().EditCurrentTest();
        ASSERT_EQ(Notes(doc.Tables().Get<UMaster>(), job), "job note");
        ASSERT_EQ(Notes(doc.Tables().Get<UTests>(), test), "test note");
        ASSERT_TRUE(doc.CloseTables());
    }
    // The note as the record readers give it, and the reference the row stores.
    static std::string Notes(CSchemaTable& table, const std::string& key)
    {
        std::string notes;
        if (table.FindByKey(key)) table.GetMemo(notes, table.Field("Notes"));
        return notes;
    }
    static std::string Reference(CSchemaTable& table, const std::string& key)
    {
        return table.FindByKey(key) ? std::string(table.StoredText(table.Field("Notes"))) : "";
    }
    // Both notes made unreadable: the job's reference past the end of Master.dbt, the test's
    // memo without its end mark (the test's note is the only memo of Tests.dbt, at block 1).
    void DamageBothNotes()
    {
        PatchField(dir.Path("Master.dbf"), 3, "NOTES", "  99999999");
        std::string memo = ReadFileText(dir.Path("Tests.dbt"));
        memo.replace(512 + 9, 2, "!!");
        WriteFileText(dir.Path("Tests.dbt"), memo);
    }
    std::string job, test;
};

TEST_F(UnreadableNotesTest, TheOpenTellsEachNoteOnceByTableRowAndName)
{
    DamageBothNotes();
    ui.lists.clear();
    ASSERT_TRUE(doc.OpenTables());
    ASSERT_EQ(ui.lists.size(), 1u);
    EXPECT_EQ(ui.lists[0].second.at(0).substr(0, ui.lists[0].second.at(0).find("\n<")),
              "unreadable: 2\n"
              "Master.dbf row 3 (Site) past the end of Master.dbt\n"
              "Tests.dbf row 1 (A1 - B1) no end mark in Tests.dbt");
    // File Save reopens the tables: told once.
    ASSERT_TRUE(doc.ReopenTables());
    EXPECT_EQ(ui.lists.size(), 1u);
    EXPECT_EQ(Notes(doc.Tables().Get<UMaster>(), job), std::string(kUnreadableMemo));
    EXPECT_EQ(Notes(doc.Tables().Get<UTests>(), test), std::string(kUnreadableMemo));
}

// A sound folder of many tests opens without reading its tests: the tests' notes are read only
// where the memo file shows damage by itself, or the table is read whole anyway.
TEST_F(UnreadableNotesTest, ATestsReferenceDamagedInPlaceIsFoundWhereItsNoteIsRead)
{
    const std::string path = dir.Path("Tests.dbf");  // closed in step: the index files' marks match it
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    PatchField(path, 1, "NOTES", "  12x45678");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);  // damage the marks cannot see
    ui.lists.clear();
    ASSERT_TRUE(doc.OpenTables());
    EXPECT_TRUE(ui.lists.empty());
    dialogs.onTest = [](TestDialogData&) { return false; };
    doc.Tests().EditCurrentTest();
    ASSERT_EQ(dialogs.testShown.size(), 2u);
    EXPECT_EQ(dialogs.testShown.back().notes, "");
    EXPECT_EQ(dialogs.testShown.back().unreadableNotes, "<" + std::to_string(ids::kNoteUnreadable) + ">");
}

TEST_F(UnreadableNotesTest, SavingKeepsTheStoredReferenceUntilANewNoteIsTyped)
{
    DamageBothNotes();
    ASSERT_TRUE(doc.OpenTables());
    const std::size_t toldAtOpen = ui.lists.size();
    const std::string jobReference = Reference(doc.Tables().Get<UMaster>(), job);
    const std::string testReference = Reference(doc.Tables().Get<UTests>(), test);
    const std::string shownUnreadable = "<" + std::to_string(ids::kNoteUnreadable) + ">";

    // Renamed and relabelled, nothing typed in the notes: the references stay.
    dialogs.onJob = [](JobDialogData& d, CTessaraDoc&) {
        d.name = "Campus";
        return true;
    };
    doc.Jobs().OnEditJob();
    EXPECT_EQ(dialogs.jobShown.back().notes, "");
    EXPECT_EQ(dialogs.jobShown.back().unreadableNotes, shownUnreadable);
    dialogs.onTest = [](TestDialogData& d) {
        d.from = "A7";
        return true;
    };
    doc.Tests().EditCurrentTest();
    EXPECT_EQ(dialogs.testShown.back().unreadableNotes, shownUnreadable);
    EXPECT_EQ(Reference(doc.Tables().Get<UMaster>(), job), jobReference);
    EXPECT_EQ(Reference(doc.Tables().Get<UTests>(), test), testReference);
    CMasterRecord renamed{};
    ASSERT_TRUE(doc.Tables().Get<UMaster>().ReadNode(renamed, job));
    EXPECT_EQ(renamed[rec::MasName], "Campus");
    EXPECT_EQ(ui.lists.size(), toldAtOpen) << "no write failed";

    // Moved to another job, the test is written whole again: its reference stays too.
    CTestRecord moved{};
    ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(moved, test));
    moved[rec::TestParent] = rootKey;
    ASSERT_EQ(doc.Tests().SaveTest(moved, test), test);
    EXPECT_EQ(Reference(doc.Tables().Get<UTests>(), test), testReference);

    // A note typed in its place replaces it.
    dialogs.onJob = [](JobDialogData& d, CTessaraDoc&) {
        d.notes = "typed anew";
        return true;
    };
    doc.Jobs().OnEditJob();
    EXPECT_EQ(Notes(doc.Tables().Get<UMaster>(), job), "typed anew");
    EXPECT_EQ(dialogs.jobShown.size(), 3u);
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());

    // korvdb, apart from the program, finds the test's reference as it was, and names it.
    const std::string check = CheckFolder();
    EXPECT_NE(check.find("Tests.dbf: row 1 NOTES"), std::string::npos) << check;
    EXPECT_EQ(check.find("Master.dbf: row 3 NOTES"), std::string::npos) << check;
}

}  // namespace
