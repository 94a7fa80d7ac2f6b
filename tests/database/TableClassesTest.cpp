// Key allocation, the job-tree deletion rules and the wiremap lookup of the table classes.
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "database/Cable.h"
#include "database/Customer.h"
#include "database/Master.h"
#include "database/SubTests.h"
#include "database/TableFactory.h"
#include "database/Tests.h"
#include "database/Wiremap.h"

namespace {

using TableClassesTest = DatabaseTest;

// Appends a row and returns the text of field 0, the key. The append check is non-fatal, so on
// failure the test goes on and the key is read from whatever row is current.
std::string AppendKey(CSchemaTable& table)
{
    EXPECT_EQ(table.AppendRecord(), 0u);
    std::string key;
    table.GetString(key, table.Field(std::size_t{0}));
    return key;
}

TEST_F(TableClassesTest, KeysCountOnPastDeletedRowsAndRestartAfterAPack)
{
    UTests tests;
    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    EXPECT_EQ(AppendKey(tests), "0000001");
    EXPECT_EQ(AppendKey(tests), "0000002");
    ASSERT_TRUE(tests.DeleteCurrent());
    EXPECT_EQ(AppendKey(tests), "0000003") << "a deleted row keeps its key in the KEYNO tag";
    ASSERT_TRUE(tests.DeleteCurrent());
    // Keys 1, 2 and 3 were issued, and 2 and 3 were deleted. The pack leaves only the row with key
    // 0000001, so the next key is 0000002: numbering follows surviving rows once deleted ones are
    // physically gone.
    ASSERT_TRUE(tests.Pack());
    EXPECT_EQ(tests.RecordCount(), 1);
    EXPECT_EQ(AppendKey(tests), "0000002");
    // Deleting, packing and appending leave nothing on the error list.
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_EQ(tests.Close(), 0);
}

TEST_F(TableClassesTest, AppendKeepsTheCallersSelectedTag)
{
    UTests tests;
    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    // Tag 2 is selected before the append, and the append must put it back afterwards.
    tests.SelectTag(tests.Tag(2));
    AppendKey(tests);
    EXPECT_EQ(tests.GetSelectedTag(), tests.Tag(2));
    EXPECT_EQ(tests.Close(), 0);
}

TEST_F(TableClassesTest, KeyThatWouldNeedAnEighthDigitIsRefused)
{
    UMaster master;
    ASSERT_EQ(master.OpenAt(dir.Path()), 0u);
    AppendKey(master);
    // 9999999 is the largest seven-digit key, so the next key would need eight digits.
    Set(master, "KeyNo", "9999999");
    Commit(master);

    // AppendNode refuses with kKeysUsedUp, adds no row and logs an error whose text holds the last
    // key.
    EXPECT_EQ(master.AppendNode(), ids::kKeysUsedUp);
    EXPECT_EQ(master.RecordCount(), 1);
    ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_NE(theGlobals.m_ErrorList.Entries().front().GetText().find("9999999"), std::string::npos);
    EXPECT_EQ(master.Close(), 0);
}

TEST_F(TableClassesTest, RefusedAppendEndsAfterBoundedAttemptsWithoutWritingARow)
{
    // Every new Customer row starts with a blank Name, which the unique NAME tag already holds.
    UCustomer customers;
    ASSERT_EQ(customers.OpenAt(dir.Path()), 0u);
    AppendKey(customers);
    Commit(customers);
    // The second append is refused with IDS_R4UNIQUE and leaves the table at end of file. Setting
    // a field there is then refused with kFieldRefused, because there is no row to write.
    EXPECT_EQ(customers.AppendRecord(), ids::IDS_R4UNIQUE);
    EXPECT_EQ(customers.RecordCount(), 1);
    EXPECT_TRUE(customers.Eof());
    EXPECT_EQ(customers.SetString(customers.Field(std::string_view("Name")), "lost"), ids::kFieldRefused);
    // The table is usable afterwards.
    ASSERT_EQ(customers.First(), 0u);
    Set(customers, "Name", "Named");
    Commit(customers);
    EXPECT_EQ(AppendKey(customers), "0000002");
    EXPECT_EQ(customers.Close(), 0);
}

TEST_F(TableClassesTest, SubTestKeysMayRepeat)
{
    USubTests subTests;
    ASSERT_EQ(subTests.OpenAt(dir.Path()), 0u);
    AppendKey(subTests);
    ASSERT_EQ(subTests.AppendRecord(), 0u);
    // The second row is given the first row's key on purpose, and both rows are kept.
    Set(subTests, "KeyNo", "0000001");
    Commit(subTests);
    EXPECT_EQ(subTests.RecordCount(), 2);
    EXPECT_EQ(subTests.Close(), 0);
}

// The fixture opens Master in SetUp and closes it in TearDown, ignoring the close result.
class DeleteNodeTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(master.OpenAt(dir.Path()), 0u);
    }
    void TearDown() override
    {
        (void)master.Close();
        DatabaseTest::TearDown();
    }
    // Appends a job with the next key, sets Parent, Name and Type, and commits. Parent "0000000"
    // places the job at the top level.
    std::string AddJob(const std::string& parent, const std::string& name, const std::string& type)
    {
        std::string key = AppendKey(master);
        Set(master, "Parent", parent);
        Set(master, "Name", name);
        Set(master, "Type", type);
        Commit(master);
        return key;
    }
    UMaster master;
};

TEST_F(DeleteNodeTest, ProtectedJobsAndJobsWithChildrenAreRefused)
{
    struct Row {
        const char* type;
        bool withChild;
        std::string message;
    };
    // All expected messages share the same first line. Type U gets one second line, R, blank and T
    // share another, and a job with a child gets a third.
    const Row rows[] = {
        {"U", false, "<354>\n<356>"},
        {"R", false, "<354>\n<357>"},
        {"", false, "<354>\n<357>"},
        {"T", false, "<354>\n<357>"},
        {"C", true, "<354>\n<355>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("Type '") + row.type + "'");
        const std::string key = AddJob("0000000", "job", row.type);
        if (row.withChild) AddJob(key, "child", "C");
        // Tag 1 is searched by Name, so Seek("job") lands on the row just added.
        master.SelectTag(master.Tag(1));
        ASSERT_TRUE(master.Seek("job"));
        ASSERT_EQ(Get(master, "KeyNo"), key);
        // The message is pre-filled so the check shows DeleteNode writes it even on refusal.
        std::string message = "stale";
        EXPECT_FALSE(master.DeleteNode(message));
        EXPECT_EQ(message, row.message);
        EXPECT_EQ(Get(master, "KeyNo"), key) << "the table stays on the node";
        EXPECT_EQ(master.GetSelectedTag(), master.Tag(1)) << "and keeps the selected tag";
        EXPECT_FALSE(master.RowDeleted());
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
        // Rename it out of the way of the next row.
        Set(master, "Name", "done");
        Commit(master);
    }
}

TEST_F(DeleteNodeTest, JobWhoseOnlyChildIsDeletedIsDeleted)
{
    const std::string job = AddJob("0000000", "job", "C");
    AddJob(job, "child", "C");
    // After AddJob the child is the current row, so this deletes the child and leaves the job with
    // only a deleted child.
    ASSERT_TRUE(master.DeleteCurrent());
    master.SelectTag(master.Tag(2));
    CMasterRecord record;
    ASSERT_TRUE(master.ReadNode(record, job));
    std::string message = "stale";
    // The deletion succeeds with an empty message, marks the row deleted, keeps the table on the
    // job and keeps tag 2 selected.
    EXPECT_TRUE(master.DeleteNode(message));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(master.RowDeleted());
    EXPECT_EQ(Get(master, "KeyNo"), job);
    EXPECT_EQ(master.GetSelectedTag(), master.Tag(2));
}

TEST_F(DeleteNodeTest, ReadNodeGivesTheJobsElements)
{
    const std::string key = AddJob("0000000", "Site A", "C");
    Set(master, "Customer", "0000004");
    ASSERT_EQ(master.SetDate(master.Field(std::string_view("Created")), "20240305"), 0u);
    ASSERT_EQ(master.SetMemo(master.Field(std::string_view("Notes")), "first floor"), 0u);
    Commit(master);
    // Site B becomes the current row, so ReadNode must find Site A by key rather than read the row
    // it stands on.
    AddJob("0000000", "Site B", "C");
    CMasterRecord record;
    ASSERT_TRUE(master.ReadNode(record, key));
    EXPECT_EQ(record, (CMasterRecord{"", "0000000", "0000004", "Site A", "C", "20240305", "", "first floor"}));
    // An absent key makes ReadNode return false.
    EXPECT_FALSE(master.ReadNode(record, "0000099"));
}

TEST_F(TableClassesTest, WiremapIsFoundByTheTestsKeyInTheSelectedTag)
{
    UWiremap wiremap;
    ASSERT_EQ(wiremap.OpenAt(dir.Path()), 0u);
    // Parents are appended in the order 0000003 then 0000001, so the lookup cannot succeed just by
    // taking the first row in record order.
    for (const char* parent : {"0000003", "0000001"}) {
        ASSERT_EQ(wiremap.AppendRecord(), 0u);
        Set(wiremap, "Parent", parent);
        // Data is "12345678" followed by the parent, 15 characters in all, for example
        // "123456780000001".
        Set(wiremap, "Data", std::string("12345678") + parent);
        Set(wiremap, "Result", "P");
        Commit(wiremap);
    }
    wiremap.SelectTag(wiremap.Tag(0));
    CWiremapRecord record;
    ASSERT_TRUE(wiremap.ReadRecord(record, "0000001"));
    EXPECT_EQ(record, (CWiremapRecord{"", "123456780000001", "P"}));
    EXPECT_FALSE(wiremap.ReadRecord(record, "0000002"));
    EXPECT_EQ(wiremap.Close(), 0);
}

// Each table's first tag holds the keys "0000012" and "0000120"; a lookup finds a row only by
// its whole key, never by a part of one (a prefix seek would take "000001" for "0000012").
TEST_F(TableClassesTest, LookupByKeyFindsOnlyWholeKeysInEveryTable)
{
    struct Lookup {
        const char* key;
        const char* found;  // the row's key, "" for none
    } lookups[] = {
        {"0000012", "0000012"}, {"0000120", "0000120"},  // equal
        {"000001", ""},  {"00001", ""},  {"0", ""},        // shorter
        {"00000120", ""}, {"00001200", ""},                // longer
        {"", ""},
    };
    // Every schema is built through MakeTableObject and given the same two keys, 0000120 first.
    for (const TableSchema& schema : AllSchemas()) {
        SCOPED_TRACE(schema.name);
        std::unique_ptr<CSchemaTable> table = MakeTableObject(schema.id);
        ASSERT_EQ(table->OpenAt(dir.Path()), 0u);
        for (const char* key : {"0000120", "0000012"}) {
            ASSERT_EQ(table->AppendRecord(), 0u);
            ASSERT_EQ(table->SetString(table->Field(std::size_t{0}), key), 0u);
            // Customer's Name tag is unique: each row gets one of its own.
            if (schema.FieldIndex("Name") >= 0) Set(*table, "Name", key);
            Commit(*table);
        }
        // Lookups start in record order, and FindByKey must leave that selection as it found it.
        table->SelectTag(nullptr);
        for (const Lookup& lookup : lookups) {
            SCOPED_TRACE(lookup.key);
            // FindByKey's result is compared with whether the row's expected key is non-empty.
            EXPECT_EQ(table->FindByKey(lookup.key), *lookup.found != '\0');
            // On a miss, field 0 reads as empty, so the table is left on no row.
            EXPECT_EQ(Get(*table, schema.fields[0].name), lookup.found);
            EXPECT_EQ(table->GetSelectedTag(), nullptr) << "the caller's tag is selected again";
        }
        EXPECT_EQ(table->Close(), 0);
    }
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

// The readers by key of the four classes that have one go through the same lookup.
TEST_F(TableClassesTest, ReadersByKeyReadOnlyTheRowOfTheWholeKey)
{
    UMaster master;
    UTests tests;
    UCable cable;
    UWiremap wiremap;
    // Four table types are opened in the same folder, and each gets one row keyed 0000012.
    for (CSchemaTable* table : std::initializer_list<CSchemaTable*>{&master, &tests, &cable, &wiremap}) {
        ASSERT_EQ(table->OpenAt(dir.Path()), 0u);
        ASSERT_EQ(table->AppendRecord(), 0u);
        ASSERT_EQ(table->SetString(table->Field(std::size_t{0}), "0000012"), 0u);
        Commit(*table);
    }
    // The wiremap lookup uses tag 0, as in the wiremap test above.
    wiremap.SelectTag(wiremap.Tag(0));
    CMasterRecord job;
    CTestRecord test;
    CCableRecord cableType;
    CWiremapRecord wire;
    // An empty key, one digit short and one digit long are each refused by all four readers.
    for (const char* key : {"", "000001", "00000120"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(master.ReadNode(job, key));
        EXPECT_FALSE(tests.ReadRecord(test, key));
        EXPECT_FALSE(cable.ReadRecord(cableType, key));
        EXPECT_FALSE(wiremap.ReadRecord(wire, key));
    }
    // Only the exact seven-digit key finds the row in each table.
    EXPECT_TRUE(master.ReadNode(job, "0000012"));
    EXPECT_TRUE(tests.ReadRecord(test, "0000012"));
    EXPECT_TRUE(cable.ReadRecord(cableType, "0000012"));
    EXPECT_TRUE(wiremap.ReadRecord(wire, "0000012"));
    for (CSchemaTable* table : std::initializer_list<CSchemaTable*>{&master, &tests, &cable, &wiremap})
        EXPECT_EQ(table->Close(), 0);
}

}  // namespace
