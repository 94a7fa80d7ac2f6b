// A long search shows its progress only once its delay has passed, and stops when the user
// aborts it there.
#include <gtest/gtest.h>

#include <memory>

#include "browse/JobFind.h"
#include "browse/JobTree.h"
#include "browse/LongOperation.h"
#include "seams/IProgress.h"

namespace {

// Holds what the recording progress windows did: how many the factory made, each position they
// were given, and the answer every CheckCancel returns.
struct Shown {
    int made = 0;
    std::vector<long long> positions;
    bool cancel = false;
};

class RecordingProgress : public CNoProgress {
public:
    explicit RecordingProgress(Shown& shown) : m_shown(shown) {}
    void SetPos(long long pos) override { m_shown.positions.push_back(pos); }
    bool CheckCancel() override { return m_shown.cancel; }

private:
    Shown& m_shown;
};

// The factory keeps `shown` by reference, so `shown` must outlive the operation; each window it
// makes counts itself in `made`.
ProgressFactory Recording(Shown& shown)
{
    return [&shown]() -> std::unique_ptr<IProgress> {
        ++shown.made;
        return std::make_unique<RecordingProgress>(shown);
    };
}

TEST(LongOperation, ShowsNothingBeforeItsDelay)
{
    Shown shown;
    // With an hour's delay, Report carries on (returns true) and no progress window is ever made.
    CLongOperation operation(Recording(shown), std::chrono::hours(1));
    EXPECT_TRUE(operation.Report(1, 3));
    EXPECT_EQ(shown.made, 0);
}

TEST(LongOperation, ShowsTheShareInPercentOnceAndStopsWhenAborted)
{
    Shown shown;
    // With no delay the first Report makes the one window: 1 of 3 shows 33, 7 of 3 is held at 100,
    // and once cancel is set Report still records 100 but returns false.
    CLongOperation operation(Recording(shown), std::chrono::milliseconds(0));
    EXPECT_TRUE(operation.Report(1, 3));
    EXPECT_TRUE(operation.Report(7, 3));  // never past 100
    shown.cancel = true;
    EXPECT_FALSE(operation.Report(3, 3));
    EXPECT_EQ(shown.made, 1);
    EXPECT_EQ(shown.positions, (std::vector<long long>{33, 100, 100}));
}

TEST(LongOperation, AnAbortedJobFindFindsNothing)
{
    CJobTree tree;
    std::vector<JobNode*> rows;
    ASSERT_EQ(tree.InsertBatch(rows, {{"0000001", "KORV", 0}}, nullptr), 0);
    std::vector<JobNode*> jobs;
    ASSERT_EQ(tree.InsertBatch(jobs, {{"0000002", "Job A", 0}, {"0000003", "Job B", 0}}, rows[0]), 0);
    // The search runs over the root and both jobs, in that order.
    rows.insert(rows.end(), jobs.begin(), jobs.end());
    Shown shown;
    shown.cancel = true;
    CLongOperation operation(Recording(shown), std::chrono::milliseconds(0));
    EXPECT_EQ(FindJobInRows(rows, 0, "Job", true, false, [](const JobNode*) { return true; }, operation), nullptr);
    // Without a factory nothing asks about cancelling, so the search finds Job A, the first row
    // named with "Job".
    CLongOperation quiet(nullptr, std::chrono::milliseconds(0));
    EXPECT_EQ(FindJobInRows(rows, 0, "Job", true, false, [](const JobNode*) { return true; }, quiet), rows[1]);
}

}  // namespace
