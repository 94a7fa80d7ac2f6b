// Where the program puts its log, its lock and finds its data, from the environment.
#include "core/AppFolders.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st = {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class AppFolders : public testing::Test {
protected:
    TempFolder dir;
    ScopedEnv home{"HOME", dir.Path("home").c_str()};
    ScopedEnv state{"XDG_STATE_HOME", nullptr};
    ScopedEnv cache{"XDG_CACHE_HOME", nullptr};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnv data{"KORV_DATA_DIR", nullptr};
};

TEST_F(AppFolders, LogFolderFollowsStateHomeAndIsPrivate)
{
    ScopedEnv env("XDG_STATE_HOME", dir.Path("state").c_str());
    EXPECT_EQ(ChooseLogFolder(), dir.Path("state/korv/"));
    EXPECT_EQ(ModeOf(dir.Path("state/korv")), 0700u);
}

TEST_F(AppFolders, LogFolderIgnoresRelativeStateHome)
{
    ScopedEnv env("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(ChooseLogFolder(), dir.Path("home/.local/state/korv/"));
}

TEST_F(AppFolders, ExistingLogFolderIsClosedToOthers)
{
    std::filesystem::create_directories(dir.Path("home/.local/state/korv"));
    ::chmod(dir.Path("home/.local/state/korv").c_str(), 0777);
    EXPECT_EQ(ChooseLogFolder(), dir.Path("home/.local/state/korv/"));
    EXPECT_EQ(ModeOf(dir.Path("home/.local/state/korv")), 0700u);
}

TEST_F(AppFolders, NoUsableLogFolderEndsStartUp)
{
    // A plain file where the folders should go: nothing can be made below it, even by root.
    WriteFileText(dir.Path("file"), "x");
    ScopedEnv env("XDG_STATE_HOME", dir.Path("file").c_str());
    ScopedEnv noHome("HOME", dir.Path("file").c_str());
    EXPECT_EQ(ChooseLogFolder(), std::nullopt);
}

TEST_F(AppFolders, LockGoesToRuntimeFolderElseTheCache)
{
    {
        ScopedEnv env("XDG_RUNTIME_DIR", dir.Path("").c_str());
        EXPECT_EQ(InstanceLockFolder(), dir.Path(""));
    }
    {
        ScopedEnv env("XDG_RUNTIME_DIR", dir.Path("missing").c_str());
        ScopedEnv cacheHome("XDG_CACHE_HOME", dir.Path("cache").c_str());
        EXPECT_EQ(InstanceLockFolder(), dir.Path("cache/korv/"));
    }
    EXPECT_EQ(InstanceLockFolder(), dir.Path("home/.cache/korv/"));
}

// Each step found shadows the ones after it: the compiled-in folder, the install beside the
// program, the build tree, the environment.
TEST_F(AppFolders, DataFolderOrder)
{
    std::string exe = dir.Path("prefix/bin");
    std::filesystem::create_directories(exe);
    std::filesystem::create_directories(dir.Path("prefix/share/korv"));
    EXPECT_EQ(DataFolder(exe, "../share/korv", "/usr/share/korv"), "/usr/share/korv/");
    WriteFileText(dir.Path("prefix/share/korv/FILEDELR.AVI"), "");
    EXPECT_EQ(DataFolder(exe, "../share/korv", "/usr/share/korv"), dir.Path("prefix/share/korv/"));
    WriteFileText(exe + "/FILEDELR.AVI", "");
    EXPECT_EQ(DataFolder(exe, "../share/korv", "/usr/share/korv"), exe + "/");
    ScopedEnv env("KORV_DATA_DIR", "/opt/korv-data");
    EXPECT_EQ(DataFolder(exe, "../share/korv", "/usr/share/korv"), "/opt/korv-data/");
}

// The places looked in, each with why there, for the box that names them when none holds the
// data: the environment's folder alone when it is set.
TEST_F(AppFolders, DataPlacesSayWhyEachIsLookedIn)
{
    using Places = std::vector<std::pair<std::string, std::string>>;
    auto places = [](const std::string& exe) {
        Places out;
        for (const DataPlace& p : DataPlaces(exe, "../share/korv", "/usr/share/korv"))
            out.emplace_back(p.folder, p.why);
        return out;
    };
    EXPECT_EQ(places("/opt/korv/bin"), (Places{{"/opt/korv/bin/", "the program's folder"},
                                               {"/opt/korv/share/korv/", "../share/korv beside the program"},
                                               {"/usr/share/korv/", "where it was installed"}}));
    EXPECT_EQ(places(""), (Places{{"/usr/share/korv/", "where it was installed"}}));
    ScopedEnv env("KORV_DATA_DIR", "/opt/korv-data");
    EXPECT_EQ(places("/opt/korv/bin"), (Places{{"/opt/korv-data/", "named by KORV_DATA_DIR"}}));
}

}  // namespace
