// Independent readers and writers judge our files: python3-dbf and Perl XBase read every field,
// deletion mark and memo we write; Perl XBase::Index and the NTX walker read every index we
// write; and a table python3-dbf writes reads correctly here.
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "XbaseTestSupport.h"
#include "platform/xbase/DataFile.h"
#include "support/TestSupport.h"

namespace {

using namespace xbase;
using xbase_test::Hex;
using xbase_test::RunPeer;

struct PeerRow {
    const char* keyno;
    const char* parent;
    std::string from;      // stored bytes (cp1252)
    const char* to;
    const char* testDate;  // CCYYMMDD or 8 blanks
    std::string notes;
    bool deleted;
};

std::vector<PeerRow> PeerRows()
{
    return {
        {"0000001", "0000000", "Caf\xE9 \x80 end", "b", "19000101", "short note", false},
        {"0000002", "0000000", "deleted row", "z", "20000229", "", true},
        {"0000003", "0000001", std::string(32, 'W'), "exactly full", "21001231", std::string(70001, 'm'), false},
        {"0000004", "0000001", "", "", "        ", std::string(510, 'x'), false},  // with its two end marks: one block
        {"0000005", "0000001", "one past", "", "        ", std::string(511, 'y'), false},  // a mark spills over
    };
}

class CPeerTest : public testing::Test {
protected:
    void WriteTestsTable()
    {
        CDataFile t;
        ASSERT_EQ(t.Create(m_dir.Path("Tests"), xbase_test::TestsFields()), 0);
        ASSERT_EQ(t.CreateIndexes(m_dir.Path(""), xbase_test::TestsTags()), 0);
        for (const PeerRow& r : PeerRows()) {
            ASSERT_EQ(t.AppendStart(), 0);
            t.Blank();
            ASSERT_EQ(t.AssignField(t.FieldIndex("KEYNO"), r.keyno), 0);
            ASSERT_EQ(t.AssignField(t.FieldIndex("PARENT"), r.parent), 0);
            ASSERT_EQ(t.AssignField(t.FieldIndex("FROM"), r.from), 0);
            ASSERT_EQ(t.AssignField(t.FieldIndex("TO"), r.to), 0);
            ASSERT_EQ(t.AssignField(t.FieldIndex("TESTDATE"), r.testDate), 0);
            ASSERT_EQ(t.AssignMemo(t.FieldIndex("NOTES"), r.notes), 0);
            ASSERT_EQ(t.Append(), 0) << t.ErrorText();
            if (r.deleted) {
                t.Delete();
                ASSERT_EQ(t.Unlock(), 0);
            }
        }
        ASSERT_EQ(t.Close(), 0);
    }

    // What a reader should print for each row: the deletion flag, then every field in hex.
    std::vector<std::string> ExpectedLines()
    {
        std::vector<std::string> lines;
        const auto fields = xbase_test::TestsFields();
        for (const PeerRow& r : PeerRows()) {
            std::string line = r.deleted ? "1" : "0";
            for (const FieldInfo& f : fields) {
                std::string v;
                if (f.name == "KEYNO") v = r.keyno;
                else if (f.name == "PARENT") v = r.parent;
                else if (f.name == "FROM") v = r.from;
                else if (f.name == "TO") v = r.to;
                else if (f.name == "TESTDATE") v = std::string(r.testDate) == "        " ? "" : r.testDate;
                else if (f.name == "NOTES") v = r.notes;
                line += "\t" + Hex(v);
            }
            lines.push_back(line);
        }
        return lines;
    }

    TempFolder m_dir;
};

TEST_F(CPeerTest, PythonDbfReadsEveryFieldMarkAndMemoWeWrite)
{
    WriteTestsTable();
    // python3-dbf finds the memo file only under the table's own extension case, as we name it.
    EXPECT_EQ(RunPeer("python_dbf_read.py", m_dir.Path("Tests.dbf")), ExpectedLines());
}

TEST_F(CPeerTest, PerlXBaseReadsEveryFieldMarkAndMemoWeWrite)
{
    WriteTestsTable();
    EXPECT_EQ(RunPeer("perl_dbf_read.pl", m_dir.Path("Tests.dbf")), ExpectedLines());
}

// Perl's reader of index files truncates the expression at its first blank.
std::string PerlExpression(const std::string& expression) { return expression.substr(0, expression.find(' ')); }

struct IndexShape {
    const char* name;
    int rows;
    int depthOfShortKeys;  // 7-byte keys: 29 to 58 a page, as appends split the pages
    int depthOfLongKeys;   // 64-byte keys: 6 to 12 a page
};

class CPeerIndexTest : public CPeerTest, public testing::WithParamInterface<IndexShape> {};

// One to two levels for both readers, deeper trees for the walker alone (FORMATS: Perl's reader
// misplaces entries beyond two levels).
TEST_P(CPeerIndexTest, IndexReadersWalkOurTagsInKeyOrder)
{
    const int rows = GetParam().rows;
    CDataFile t;
    ASSERT_EQ(t.Create(m_dir.Path("Tests"), xbase_test::TestsFields()), 0);
    ASSERT_EQ(t.CreateIndexes(m_dir.Path(""), xbase_test::TestsTags()), 0);
    // Keys in an order other than record order, with repeats in the non-unique tags.
    std::vector<std::vector<std::pair<std::string, unsigned>>> want(3);
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string((i * 7919) % 100000);
        const std::string keyno = std::string(7 - n.size(), '0') + n;
        const std::string parent = "000000" + std::to_string(i % 7);
        const std::string from = "lbl" + std::to_string(i % 13), to = "End" + std::to_string(i % 5);
        ASSERT_EQ(t.AppendStart(), 0);
        t.Blank();
        ASSERT_EQ(t.AssignField(t.FieldIndex("KEYNO"), keyno), 0);
        ASSERT_EQ(t.AssignField(t.FieldIndex("PARENT"), parent), 0);
        ASSERT_EQ(t.AssignField(t.FieldIndex("FROM"), from), 0);
        ASSERT_EQ(t.AssignField(t.FieldIndex("TO"), to), 0);
        ASSERT_EQ(t.Append(), 0) << t.ErrorText();
        auto up = [](std::string s) {
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            s.resize(32, ' ');
            return s;
        };
        const auto recno = static_cast<unsigned>(i + 1);
        want[0].emplace_back(Hex(keyno), recno);
        want[1].emplace_back(Hex(parent), recno);
        want[2].emplace_back(Hex(up(from) + up(to)), recno);
    }
    ASSERT_EQ(t.Close(), 0);
    const int keySizes[] = {7, 7, 64};
    for (int tag = 0; tag < 3; ++tag) {
        const TagInfo info = xbase_test::TestsTags()[tag];
        SCOPED_TRACE(info.name);
        std::sort(want[tag].begin(), want[tag].end());
        const std::string file = m_dir.Path(info.name + ".NTX");
        const auto walked = xbase_test::ParseNtxDump(RunPeer("ntxwalk.py", file));
        EXPECT_EQ(walked.expression, info.expression);
        EXPECT_EQ(walked.keySize, keySizes[tag]);
        EXPECT_EQ(walked.unique, info.unique);
        EXPECT_EQ(walked.keys, want[tag]);
        EXPECT_EQ(walked.depth, keySizes[tag] == 7 ? GetParam().depthOfShortKeys : GetParam().depthOfLongKeys);
        if (walked.depth <= 2) {
            const auto perl = xbase_test::ParseNtxDump(RunPeer("perl_ntx_walk.pl", file));
            EXPECT_EQ(perl.expression, PerlExpression(info.expression));
            EXPECT_EQ(perl.keySize, keySizes[tag]);
            EXPECT_EQ(perl.unique, info.unique);
            EXPECT_EQ(perl.keys, want[tag]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CPeerIndexTest,
                         testing::Values(IndexShape{"Empty", 0, 1, 1}, IndexShape{"OneLeafFull", 12, 1, 1},
                                         IndexShape{"TwoLevels", 59, 2, 2}, IndexShape{"ThreeLevels", 400, 2, 3},
                                         IndexShape{"FourLevels", 3000, 3, 4}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PythonDbfTable, OpensAndReadsHere)
{
    TempFolder dir;
    RunPeer("python_dbf_write.py", dir.Path("TAB"));
    CDataFile t;
    ASSERT_EQ(t.Open(dir.Path("tab")), 0) << t.ErrorText();  // any letter case finds the file
    ASSERT_EQ(t.RecCount(), 3u);
    struct Want {
        const char* name;
        const char* day;
        std::string note;
        bool deleted;
    };
    const Want want[] = {{"Alpha", "19000101", "first memo", false},
                         {"Beta\xE9", "20000229", "", true},
                         {"Gamma", "        ", std::string(1500, 'x'), false}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].name);
        ASSERT_EQ(t.Go(i + 1), 0);
        std::string name(t.FieldBytes(t.FieldIndex("NAME")));
        EXPECT_EQ(name, (want[i].name + std::string(12, ' ')).substr(0, 12));
        EXPECT_EQ(t.FieldBytes(t.FieldIndex("DAY")), want[i].day);
        std::string note;
        ASSERT_EQ(t.ReadMemo(t.FieldIndex("NOTE"), note), 0) << t.ErrorText();
        EXPECT_EQ(note, want[i].note);
        EXPECT_EQ(t.Deleted(), want[i].deleted);
    }
}

}  // namespace
