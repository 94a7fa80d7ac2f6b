// The engine's files made by name: only at a fresh name, so that nothing another user placed in
// a shared database folder (a link to a file of the user's, a file of its own) is written.
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/xbase/File.h"
#include "support/TestSupport.h"

namespace {

TEST(CFile, CreatesAFreshNameAndRefusesWhatStandsThereAlready)
{
    TempFolder dir, elsewhere;
    const std::string users = elsewhere.Path("users-file");
    WriteFileText(users, "the user's own");
    struct InPlace {
        const char* what;
        void (*place)(const std::string& path, const std::string& users);
    } cases[] = {
        {"a link to a file of the user's",
         [](const std::string& p, const std::string& u) { ASSERT_EQ(::symlink(u.c_str(), p.c_str()), 0); }},
        {"a link to a name not yet made", [](const std::string& p, const std::string& u) {
             ASSERT_EQ(::symlink((u + "-made").c_str(), p.c_str()), 0);
         }},
        {"a file", [](const std::string& p, const std::string&) { WriteFileText(p, "another's"); }},
    };
    int n = 0;
    for (const InPlace& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Path("Tests.NTX.tmp1-" + std::to_string(n++));
        c.place(path, users);
        xbase::CFile file;
        EXPECT_FALSE(file.Create(path).ok());
        EXPECT_EQ(ReadFileText(users), "the user's own");
        EXPECT_NE(::access((users + "-made").c_str(), F_OK), 0) << "a file made through the link";
    }
    EXPECT_EQ(ReadFileText(dir.Path("Tests.NTX.tmp1-2")), "another's");
    xbase::CFile fresh;
    EXPECT_TRUE(fresh.Create(dir.Path("Tests.NTX.tmp1-3")).ok());
}

}  // namespace
