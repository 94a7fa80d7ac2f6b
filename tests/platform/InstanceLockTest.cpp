// The single-instance lock: a second holder is refused while the first lives, in this process
// and in another, and the lock is free again once the holder is gone.
#include "platform/InstanceLock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// Runs Acquire in a forked child; its exit status says what it got.
Errc AcquireInChild(const std::string& path)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        auto lock = CInstanceLock::Acquire(path);
        ::_exit(lock.ok() ? 0 : static_cast<int>(lock.status().code()));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? static_cast<Errc>(WEXITSTATUS(status)) : Errc::Io;
}

TEST(InstanceLock, SecondHolderIsRefusedWhileTheFirstLives)
{
    TempFolder dir;
    std::string path = dir.Path("KORV_EXE.lock");
    {
        auto first = CInstanceLock::Acquire(path);
        ASSERT_TRUE(first.ok()) << first.status().message();
        auto second = CInstanceLock::Acquire(path);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.status().code(), Errc::Busy);
        EXPECT_EQ(AcquireInChild(path), Errc::Busy);
    }
    EXPECT_TRUE(CInstanceLock::Acquire(path).ok());
    EXPECT_EQ(AcquireInChild(path), Errc::Ok);
}

TEST(InstanceLock, MovedLockStaysHeld)
{
    TempFolder dir;
    std::string path = dir.Path("KORV_EXE.lock");
    auto first = CInstanceLock::Acquire(path);
    ASSERT_TRUE(first.ok());
    CInstanceLock moved = std::move(first.value());
    EXPECT_EQ(CInstanceLock::Acquire(path).status().code(), Errc::Busy);
}

TEST(InstanceLock, RefusesALinkAtTheLockPath)
{
    TempFolder dir;
    ASSERT_EQ(::symlink(dir.Path("elsewhere").c_str(), dir.Path("KORV_EXE.lock").c_str()), 0);
    auto lock = CInstanceLock::Acquire(dir.Path("KORV_EXE.lock"));
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.status().code(), Errc::Io);
}

}  // namespace
