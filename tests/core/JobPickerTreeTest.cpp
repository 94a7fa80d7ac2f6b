// The job picker's tree read from a real database folder: which jobs it offers, their test
// marks, which job it preselects, and a Parent link that loops.
#include "core/JobPickerTree.h"

#include <gtest/gtest.h>

#include "support/DocumentFolder.h"

namespace {

// The job picker over a small job tree:
//   KORV
//     Alpha (tests)          Beta
//       Same                   Same
//     Wastebasket (T)          Gamma   <- under Wastebasket
class JobPickerTest : public DocumentTest {
public:
    std::string alpha, beta, sameA, sameB;

protected:
    void SetUp() override
    {
        alpha = MakeJob("Alpha", rootKey);
        beta = MakeJob("Beta", rootKey);
        sameA = MakeJob("Same", alpha);
        sameB = MakeJob("Same", beta);
        MakeJob("Gamma", wasteKey);
        CTestRecord test{};
        test[rec::TestParent] = alpha;
        test[rec::TestFrom] = "A1";
        test[rec::TestTo] = "B1";
        ASSERT_FALSE(doc.Tests().SaveTest(test, "").empty());
    }

    static std::string Show(const JobPickerNode& n, int depth = 0)
    {
        std::string out = std::string(depth * 2, ' ') + n.name + (n.hasTests ? " (tests)" : "") + "\n";
        for (const JobPickerNode& c : n.children) out += Show(c, depth + 1);
        return out;
    }
};

TEST_F(JobPickerTest, ShowsJobsWithTheirTestsAndLeavesTheWastebasketOut)
{
    JobPickerTree tree = BuildJobPickerTree(doc.Tables().Get<UMaster>(), doc.Tables().Get<UTests>(), "");
    EXPECT_EQ(tree.result, 0);
    ASSERT_EQ(tree.roots.size(), 1u);
    EXPECT_EQ(Show(tree.roots[0]), "KORV\n  Alpha (tests)\n    Same\n  Beta\n    Same\n");
    EXPECT_EQ(tree.preselectKey, "");
}

struct PreselectCase {
    const char* name;
    const char* byName;
    bool byKeyOfFirstSame;
    std::string JobPickerTest::*expected;  // the job preselected; nullptr: none
};

const PreselectCase kPreselectCases[] = {
    {"NameOfTwoJobsTakesTheOneWalkedLast", "Same", false, &JobPickerTest::sameB},
    {"KeyChoosesExactlyThatJob", "Same", true, &JobPickerTest::sameA},
    {"UniqueName", "Alpha", false, &JobPickerTest::alpha},
    {"NameIsCaseSensitive", "alpha", false, nullptr},
    {"RootIsNeverPreselected", "KORV", false, nullptr},
    {"JobInTheWastebasketIsNotOffered", "Gamma", false, nullptr},
};

class JobPickerPreselect : public JobPickerTest, public testing::WithParamInterface<PreselectCase> {};

TEST_P(JobPickerPreselect, PreselectsTheRightJob)
{
    const PreselectCase& c = GetParam();
    JobPickerTree tree =
        BuildJobPickerTree(doc.Tables().Get<UMaster>(), doc.Tables().Get<UTests>(), c.byName, c.byKeyOfFirstSame ? sameA : "");
    EXPECT_EQ(tree.preselectKey, c.expected ? this->*c.expected : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, JobPickerPreselect, testing::ValuesIn(kPreselectCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(JobPickerTest, ParentLinkLoopIsNotWalkedTwice)
{
    // Alpha made its own child's child: Same (under Alpha) becomes Alpha's parent.
    ASSERT_EQ(doc.Jobs().MoveJob(alpha, sameA), 1);  // the document refuses the loop itself
    CMasterRecord job{};
    ASSERT_TRUE(doc.Tables().Get<UMaster>().ReadNode(job, sameA));
    job[rec::MasParent] = sameA;  // a damaged row: its own parent
    job[rec::MasKeyNo] = sameA;
    ASSERT_EQ(doc.Jobs().SaveJob(job, sameA), sameA);
    JobPickerTree tree = BuildJobPickerTree(doc.Tables().Get<UMaster>(), doc.Tables().Get<UTests>(), "");
    EXPECT_EQ(Show(tree.roots[0]), "KORV\n  Alpha (tests)\n  Beta\n    Same\n");
}

}  // namespace
