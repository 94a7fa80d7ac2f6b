// A backup's or restore's progress in the shared progress window: the file being written as
// the message, the bar in thousandths, the window asked only when either changes, and its
// Cancel answered as a stop.
#include "backup/BackupProgress.h"

#include <gtest/gtest.h>

#include "seams/IProgress.h"

namespace {

class CRecordedProgress : public CNoProgress {
public:
    void SetRange(long long lower, long long upper) override { range = {lower, upper}; }
    void SetPos(long long pos) override { positions.push_back(pos); }
    void SetMessage(const std::string& text) override { messages.push_back(text); }
    bool CheckCancel() override
    {
        ++checks;
        return cancelAt != 0 && checks >= cancelAt;
    }

    std::pair<long long, long long> range;
    std::vector<long long> positions;
    std::vector<std::string> messages;
    int checks = 0;
    int cancelAt = 0;  // 0: never
};

TEST(BackupProgress, ShowsEachFileOnceAndTheBarOnlyWhenItMoves)
{
    CRecordedProgress window;
    UnzipProgress progress = ProgressIn(window);
    const std::uint64_t total = 10'000'000;
    // Many small chunks over two files, then the closing call without a file.
    for (std::uint64_t done = 0; done < total; done += 1000) EXPECT_TRUE(progress(done < 4'000'000 ? "Master.dbf" : "Tests.dbf", done, total));
    EXPECT_TRUE(progress("", total, total));

    EXPECT_EQ(window.range, (std::pair<long long, long long>{0, 1000}));
    EXPECT_EQ(window.messages, (std::vector<std::string>{"Master.dbf", "Tests.dbf"}));
    ASSERT_FALSE(window.positions.empty());
    EXPECT_EQ(window.positions.back(), 1000);
    EXPECT_TRUE(std::is_sorted(window.positions.begin(), window.positions.end()));
    EXPECT_LE(window.checks, 1002) << "the window is asked once per step, not once per chunk";
    EXPECT_GE(window.checks, 1000) << "every step of the bar lets the window paint";
}

TEST(BackupProgress, CancelInTheWindowStopsTheJob)
{
    CRecordedProgress window;
    window.cancelAt = 3;
    UnzipProgress progress = ProgressIn(window);
    EXPECT_TRUE(progress("Master.dbf", 0, 3000));
    EXPECT_TRUE(progress("Master.dbf", 1000, 3000));
    EXPECT_FALSE(progress("Tests.dbf", 2000, 3000));
}

}  // namespace
