// The engine's sync at the end of an operation: every file written since the last one, open or
// closed since, is synced once, in the order the caller ranks them, and a failure names its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/xbase/File.h"
#include "support/TestSupport.h"

namespace {

using xbase::CFile;

TEST(SyncWrittenFiles, SyncsEachWrittenFileOnceInRankOrderAndNamesTheOneThatFails)
{
    TempFolder dir;
    // Ranked b, c, a: the n-th sync to fail names the n-th of them; a fourth sync there is not.
    const char* expected[] = {"b.dbf", "c.dbf", "a.dbf", nullptr};
    auto rank = [](const std::string& path) { return path.ends_with("b.dbf") ? 0 : path.ends_with("c.dbf") ? 1 : 2; };
    for (int failAt = 1; failAt <= 4; ++failAt) {
        ASSERT_TRUE(xbase::SyncWrittenFiles().ok());  // nothing left from the round before
        CFile a, b, c, untouched;
        for (auto [file, name] : {std::pair{&a, "a.dbf"}, {&b, "b.dbf"}, {&c, "c.dbf"}}) {
            ASSERT_TRUE(file->Create(dir.Path(name)).ok());
            ASSERT_TRUE(file->WriteAt(0, "row one").ok());
            ASSERT_TRUE(file->WriteAt(7, "row two").ok());  // written twice, synced once
        }
        ASSERT_TRUE(untouched.Open(dir.Path("a.dbf")).ok());  // opened, never written
        c.Close();  // written, then closed before the sync
        xbase::InjectIoFailure(failAt);
        const Status st = xbase::SyncWrittenFiles(rank);
        xbase::InjectIoFailure(0);
        if (!expected[failAt - 1]) {
            EXPECT_TRUE(st.ok()) << st.message();
            continue;
        }
        ASSERT_FALSE(st.ok()) << "sync " << failAt;
        EXPECT_NE(st.message().find(expected[failAt - 1]), std::string::npos) << st.message();
    }
}

TEST(SyncWrittenFiles, AFileWrittenAndDeletedBeforeTheSyncIsNoFailure)
{
    TempFolder dir;
    ASSERT_TRUE(xbase::SyncWrittenFiles().ok());
    {
        CFile temp;
        ASSERT_TRUE(temp.Create(dir.Path("gone.tmp")).ok());
        ASSERT_TRUE(temp.WriteAt(0, "x").ok());
    }
    std::filesystem::remove(dir.Path("gone.tmp"));
    EXPECT_TRUE(xbase::SyncWrittenFiles().ok());
}

}  // namespace
