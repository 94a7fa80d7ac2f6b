// The korv program as a process: embedding starts end at once with success, a running
// instance closes on SIGTERM and SIGHUP as its Exit command does, and the lock is free after.
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/InstanceLock.h"
#include "support/TestSupport.h"

namespace {

class ProgramTest : public testing::Test {
protected:
    // Every folder the program uses lies in the test's own folder.
    TempFolder dir;
    ScopedEnv home{"HOME", dir.Path().c_str()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.Path().c_str()};
    ScopedEnv state{"XDG_STATE_HOME", dir.Path("state").c_str()};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.Path("config").c_str()};
    ScopedEnv platform{"QT_QPA_PLATFORM", "offscreen"};
    std::string lockPath = dir.Path("KORV_EXE.lock");
    // The programs started and not yet reaped: a failed assertion must not leave one running.
    std::vector<pid_t> running;

    void TearDown() override
    {
        for (pid_t pid : running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    pid_t Start(const std::vector<std::string>& args)
    {
        // Built before the fork: the child of a threaded process may only exec.
        std::vector<char*> argv{const_cast<char*>(KORV_PROGRAM)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(KORV_PROGRAM, argv.data());
            ::_exit(127);
        }
        if (pid > 0) running.push_back(pid);
        return pid;
    }
    // The exit status, or -1 when the process did not end by itself within `seconds` (a bound
    // that only ends a hang).
    int Wait(pid_t pid, int seconds = 120)
    {
        std::erase(running, pid);
        for (int i = 0; i < seconds * 50; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    bool LockHeld() { return CInstanceLock::Acquire(lockPath).status().code() == Errc::Busy; }
    // True once the process sleeps in poll: its window's event loop runs and waits for events.
    static bool IdleInEventLoop(pid_t pid)
    {
        std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
        std::string where;
        std::getline(wchan, where);
        return where.find("poll") != std::string::npos;
    }
};

TEST_F(ProgramTest, EmbeddingStartEndsAtOnceWithSuccess)
{
    for (const char* sw : {"-Embedding", "/Automation"}) {
        SCOPED_TRACE(sw);
        EXPECT_EQ(Wait(Start({sw})), 0);
        EXPECT_FALSE(LockHeld());
    }
}

TEST_F(ProgramTest, TerminationSignalsCloseTheProgram)
{
    // At once: the lock is held while the program is still starting up, before its window
    // runs; or once its window waits for events.
    struct Case {
        int sig;
        bool windowRuns;
    };
    for (Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}, Case{SIGHUP, true}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.sig << (c.windowRuns ? " once the window runs" : " at once"));
        pid_t pid = Start({});
        const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        const auto ready = [&] { return LockHeld() && (!c.windowRuns || IdleInEventLoop(pid)); };
        while (!ready() && std::chrono::steady_clock::now() < hang) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(ready()) << "korv did not start";
        ::kill(pid, c.sig);
        EXPECT_EQ(Wait(pid), 0) << "korv did not close the way Exit does";
        EXPECT_FALSE(LockHeld());
    }
}

TEST(DesktopFile, PassesTheValidator)
{
    std::string out;
    int status = RunCommand("desktop-file-validate '" + SourceDir() + "/resources/korv.desktop' 2>&1", &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "") << "desktop-file-validate is part of desktop-file-utils (scripts/setup)";
}

}  // namespace
