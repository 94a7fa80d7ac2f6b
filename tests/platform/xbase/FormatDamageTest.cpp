// Hand-made table and index files are read as their layout says; each damaged header value is
// refused with the engine code the error list expects, and never read past.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HandMadeFiles.h"
#include "platform/xbase/DataFile.h"
#include "platform/xbase/DbfFormat.h"
#include "platform/xbase/MemoFile.h"
#include "platform/xbase/NtxFormat.h"
#include "support/TestSupport.h"

namespace {

using namespace xbase;
using xbase_test::HandMadeIndex;
using xbase_test::HandMadeTable;

TEST(HandMadeFiles, ReadAsTheLayoutSays)
{
    TempFolder dir;
    WriteFileText(dir.Path("T.dbf"), HandMadeTable());
    WriteFileText(dir.Path("T.NTX"), HandMadeIndex());
    CDataFile t;
    ASSERT_EQ(t.Open(dir.Path("T")), 0) << t.ErrorText();
    ASSERT_EQ(t.RecCount(), 2u);
    ASSERT_EQ(t.Go(1), 0);
    EXPECT_EQ(t.FieldBytes(0), "Ann  ");
    EXPECT_EQ(t.FieldBytes(1), "19991231");
    EXPECT_FALSE(t.Deleted());
    ASSERT_EQ(t.Go(2), 0);
    EXPECT_TRUE(t.Deleted());
    EXPECT_EQ(t.FieldBytes(1), "        ");
    CTag* tag = nullptr;
    ASSERT_EQ(t.OpenIndex(dir.Path("T.NTX"), &tag), 0) << t.ErrorText();
    EXPECT_EQ(tag->Expression(), "NAME");
    EXPECT_EQ(tag->KeyLength(), 5);
    t.SelectTag(tag);
    EXPECT_EQ(t.Seek("B"), 0);
    EXPECT_EQ(t.RecNo(), 2u);
}

struct Damage {
    const char* name;
    std::size_t offset;
    std::string bytes;  // written over the valid file at offset
    int code;           // what opening must return
};

std::string U16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

const std::size_t kFirstField = kHdrSize;
const std::size_t kSecondField = kHdrSize + kFieldDescSize;

class TableDamage : public testing::TestWithParam<Damage> {};

TEST_P(TableDamage, OpenRefusesTheTable)
{
    TempFolder dir;
    std::string file = HandMadeTable();
    file.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
    WriteFileText(dir.Path("T.dbf"), file);
    CDataFile t;
    EXPECT_EQ(t.Open(dir.Path("T")), GetParam().code);
    EXPECT_FALSE(t.IsOpen());
    EXPECT_FALSE(t.ErrorText().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Header, TableDamage,
    testing::Values(Damage{"VersionNotDbase3", kHdrVersion, "\x30", e4::kData},
                    Damage{"HeaderLengthPastEndOfFile", kHdrHeaderLength, U16(0xFFFF), e4::kData},
                    Damage{"HeaderLengthBelowOneField", kHdrHeaderLength, U16(40), e4::kData},
                    Damage{"RecordLengthNotSumOfFields", kHdrRecordLength, U16(15), e4::kData},
                    Damage{"RecordLengthZero", kHdrRecordLength, U16(0), e4::kData},
                    Damage{"NoTerminator", xbase_test::kHandMadeHeaderLength - 1, " ", e4::kData},
                    Damage{"CharacterWidthZero", kFirstField + kFieldWidth, std::string(1, '\0'), e4::kData},
                    Damage{"DateNotEightWide", kSecondField + kFieldWidth, "\x07", e4::kData},
                    Damage{"NumericField", kFirstField + kFieldType, "N", e4::kFieldType},
                    Damage{"FieldNameNotALetter", kFirstField + kFieldName, "1", e4::kData}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TableDamage, CountPastEndOfFileReadsTheRowsPresent)
{
    TempFolder dir;
    std::string file = HandMadeTable();
    file[kHdrRecordCount] = 9;
    file.pop_back();  // and no end mark
    WriteFileText(dir.Path("T.dbf"), file);
    CDataFile t;
    ASSERT_EQ(t.Open(dir.Path("T")), 0);
    EXPECT_EQ(t.RecCount(), 2u);
    EXPECT_NE(t.ErrorText().find("2 are read"), std::string::npos) << t.ErrorText();
}

// A file grown to hold the rows its header counts, without them (a sparse copy): the rows of
// zero bytes after the end mark are no rows, found by halving, and the open says so.
TEST(TableDamage, RowsOfZeroBytesAtTheEndAreNotRead)
{
    TempFolder dir;
    std::string file = HandMadeTable();
    const std::uint32_t rowLength = GetU16(file.data() + kHdrRecordLength);
    file.resize(file.size() + 997 * rowLength, '\0');  // the end mark, then zeros
    file[kHdrRecordCount] = static_cast<char>(999 & 0xFF);
    file[kHdrRecordCount + 1] = static_cast<char>(999 >> 8);
    WriteFileText(dir.Path("T.dbf"), file);
    CDataFile t;
    ASSERT_EQ(t.Open(dir.Path("T")), 0);
    EXPECT_EQ(t.RecCount(), 2u);
    EXPECT_NE(t.ErrorText().find("from row 3 on hold only zero bytes"), std::string::npos) << t.ErrorText();
}

class IndexDamage : public testing::TestWithParam<Damage> {};

TEST_P(IndexDamage, OpenIndexRefusesTheFile)
{
    TempFolder dir;
    WriteFileText(dir.Path("T.dbf"), HandMadeTable());
    std::string file = HandMadeIndex();
    file.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
    WriteFileText(dir.Path("T.NTX"), file);
    CDataFile t;
    ASSERT_EQ(t.Open(dir.Path("T")), 0);
    EXPECT_EQ(t.OpenIndex(dir.Path("T.NTX")), GetParam().code);
    EXPECT_EQ(t.Tag("T"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Header, IndexDamage,
    testing::Values(Damage{"Signature", kNtxSig, U16(7), e4::kIndex},
                    Damage{"ItemSizeNotKeyPlusEight", kNtxItemSize, U16(14), e4::kIndex},
                    Damage{"KeySizeNotTheExpressions", kNtxKeySize, U16(6), e4::kIndex},
                    Damage{"MaxItemsOverflowThePage", kNtxMaxItems, U16(200), e4::kIndex},
                    Damage{"RootPastEndOfFile", kNtxRoot, std::string("\x00\x08\x00\x00", 4), e4::kIndex},
                    Damage{"RootOffPageBoundary", kNtxRoot, std::string("\x10\x04\x00\x00", 4), e4::kIndex},
                    Damage{"RootInHeaderPage", kNtxRoot, std::string(4, '\0'), e4::kIndex},
                    Damage{"ExpressionUnterminated", kNtxExpression, std::string(kNtxExpressionSize, 'A'), e4::kIndex},
                    Damage{"Descending", kNtxDescending, "\x01", e4::kIndex},
                    Damage{"ForCondition", kNtxFor, "NAME", e4::kIndex},
                    Damage{"ExpressionNamesNoField", kNtxExpression, "NOPE", e4::kDataName},
                    Damage{"ExpressionBeyondFieldsAndUpper", kNtxExpression, std::string("LEFT(NAME,5)\0", 13), e4::kUnrecFunction}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(IndexDamage, MissingIndexFileFailsToOpen)
{
    TempFolder dir;
    WriteFileText(dir.Path("T.dbf"), HandMadeTable());
    CDataFile t;
    ASSERT_EQ(t.Open(dir.Path("T")), 0);
    EXPECT_EQ(t.OpenIndex(dir.Path("T.NTX")), e4::kOpen);
}

}  // namespace

namespace {

struct TreeDamage {
    const char* name;
    std::size_t offset;  // from the start of the file: pages 1 and 2 are the leaves, page 3 the root
    std::string bytes;
    bool atOpen;  // found by the open's check (root page, free list), else by the walk
    std::size_t offset2 = 0;  // a second patch, where one is needed (a free page added)
    std::string bytes2 = {};
};

class CTreeDamage : public testing::TestWithParam<TreeDamage> {};

// A file that claims to be in step with its table but whose tree is damaged: the open checks
// the root page and the free list, which a change would hand out; deeper pages are read only
// by a walk, which stops safely at the damage. Either way the file is built anew from the table
// at once, the reader is told, and the walk gives every row in order.
TEST_P(CTreeDamage, DamagedTreeIsReportedAndRewritten)
{
    TempFolder dir;
    {
        CDataFile t;
        ASSERT_EQ(t.Create(dir.Path("T"), {{"KEYNO", FieldType::Character, 7}}), 0);
        ASSERT_EQ(t.CreateIndexes(dir.Path(""), {{"T", "KEYNO", false}}), 0);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(t.AppendStart(), 0);
            const std::string n = std::to_string(1000000 + i).substr(0, 7);
            ASSERT_EQ(t.AssignField(0, n), 0);
            ASSERT_EQ(t.Append(), 0);
        }
        ASSERT_EQ(t.Reindex(), 0);  // written whole: two leaves, then their root
        ASSERT_EQ(t.Close(), 0);
    }
    const std::string good = ReadFileText(dir.Path("T.NTX"));
    ASSERT_EQ(good.size(), 4u * kNtxPageSize);
    std::string bad = good;
    bad.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
    if (!GetParam().bytes2.empty()) bad.replace(GetParam().offset2, GetParam().bytes2.size(), GetParam().bytes2);
    WriteFileText(dir.Path("T.NTX"), bad);
    CDataFile t;
    ASSERT_EQ(t.Open(dir.Path("T")), 0);
    CTag* tag = nullptr;
    ASSERT_EQ(t.OpenIndex(dir.Path("T"), &tag), 0);
    EXPECT_EQ(t.IndexesNeedBuilding(), GetParam().atOpen);
    std::string warnings = t.ErrorText();
    t.SelectTag(tag);
    std::vector<std::uint32_t> order;
    std::string repairs;
    for (int rc = t.Top(); rc == 0; rc = t.Skip(1)) {
        order.push_back(t.RecNo());
        warnings += t.ErrorText();
        repairs += t.TakeIndexRepairs();
    }
    ASSERT_EQ(order.size(), 100u);
    for (std::uint32_t i = 0; i < 100; ++i) EXPECT_EQ(order[i], i + 1);
    EXPECT_NE(warnings.find("rebuilt"), std::string::npos) << warnings;
    // A repair found by a walk is handed over once, naming the file.
    if (!GetParam().atOpen) {
        EXPECT_NE(repairs.find("T.NTX"), std::string::npos);
    }
    EXPECT_EQ(repairs.find("is rebuilt"), repairs.rfind("is rebuilt")) << repairs;
    // Written at once: a program that ends now, even killed, leaves a whole file.
    EXPECT_EQ(ReadFileText(dir.Path("T.NTX")).substr(kNtxPageSize), good.substr(kNtxPageSize));
    ASSERT_EQ(t.Close(), 0);
    EXPECT_EQ(ReadFileText(dir.Path("T.NTX")).substr(kNtxPageSize), good.substr(kNtxPageSize));
}

std::string Bytes32(std::uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)}; }

// An empty page as the engine frees it (slots in order, no keys), chaining to `next`; for 7-byte keys.
std::string FreePageChainingTo(std::uint32_t next)
{
    std::string page(kNtxPageSize, '\0');
    const std::size_t itemsStart = 2 + 2 * 59, itemSize = 15;
    for (std::size_t i = 0; i <= 58; ++i) page.replace(2 + 2 * i, 2, U16(static_cast<std::uint16_t>(itemsStart + i * itemSize)));
    page.replace(itemsStart, 4, Bytes32(next));
    return page;
}

const std::size_t kLeaf = kNtxPageSize;  // the first leaf; the root comes after both leaves
const std::size_t kRoot = 3 * kNtxPageSize;
const std::size_t kRootFirstItem = kRoot + 2 + 2 * 59;  // 58 items a page for 7-byte keys

INSTANTIATE_TEST_SUITE_P(
    Tree, CTreeDamage,
    testing::Values(TreeDamage{"CountOverMaxItems", kLeaf, U16(59), false},
                    TreeDamage{"CountFFFF", kLeaf, U16(0xFFFF), false},
                    TreeDamage{"ItemOffsetOutsidePage", kLeaf + 2, U16(1020), false},
                    TreeDamage{"ChildIsTheRootAgain", kRootFirstItem, Bytes32(kRoot), true},
                    TreeDamage{"BothChildrenAreOnePage", kRootFirstItem + 15, Bytes32(kLeaf), true},
                    TreeDamage{"ChildOutsideTheFile", kRootFirstItem, Bytes32(40 * kNtxPageSize), true},
                    TreeDamage{"BranchItemWithoutChild", kRootFirstItem, Bytes32(0), true},
                    TreeDamage{"RootCountFFFF", kRoot, U16(0xFFFF), true},
                    TreeDamage{"KeysOutOfOrder", kLeaf + 2 + 2 * 59 + 8, "9", false},
                    TreeDamage{"FewerKeysThanRows", kLeaf, U16(10), false},
                    TreeDamage{"RootOnTheFreeList", kNtxFreePage, Bytes32(kRoot), true},
                    TreeDamage{"LeafOnTheFreeList", kNtxFreePage, Bytes32(kLeaf), true},
                    TreeDamage{"FreeListInACircle", kNtxFreePage, Bytes32(4 * kNtxPageSize), true, 4 * kNtxPageSize,
                               FreePageChainingTo(4 * kNtxPageSize)}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace

namespace {

TEST(MemoReference, ReadsRightOrLeftAlignedNumbersAndRefusesTheRest)
{
    struct Case {
        const char* stored;
        std::int64_t block;  // -1: not a number
    } cases[] = {{"         5", 5}, {"          ", 0}, {"0000000012", 12}, {"5         ", 5},
                 {"  1 2     ", -1}, {"      12a ", -1}, {"9999999999", -1}};
    for (const Case& c : cases) EXPECT_EQ(xbase::MemoBlockOf(c.stored), c.block) << '"' << c.stored << '"';
    EXPECT_EQ(xbase::MemoReference(12), "        12");
    EXPECT_EQ(xbase::MemoReference(0), "          ");
}

}  // namespace
