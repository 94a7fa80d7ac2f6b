#include "platform/WholeFile.h"

#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// The file whole up to the cap; every way of not getting it is an error by name, never a
// partial text.
TEST(WholeFile, ReadsUpToTheCapAndNamesEveryRefusal)
{
    TempFolder dir;
    WriteFileText(dir.Path("full"), std::string(40000, 'x'));
    WriteFileText(dir.Path("empty"), "");
    std::filesystem::create_directory(dir.Path("folder"));
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);  // no writer: a blocking open never returns
    struct Row {
        const char* name;
        std::string path;
        std::size_t cap;
        Errc code;  // Ok: the whole file comes back
    } rows[] = {
        {"ExactlyFull", dir.Path("full"), 40000, Errc::Ok},
        {"OnePastTheCap", dir.Path("full"), 39999, Errc::Range},
        {"Empty", dir.Path("empty"), 0, Errc::Ok},
        {"Missing", dir.Path("missing"), 100, Errc::NotFound},
        {"AFolder", dir.Path("folder"), 100, Errc::BadFormat},
        {"EndlessDevice", "/dev/zero", 1000, Errc::BadFormat},
        {"APipe", dir.Path("fifo"), 1000, Errc::BadFormat},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Result<std::string> text = ReadWholeFile(r.path, r.cap);
        if (r.code == Errc::Ok) {
            ASSERT_TRUE(text.ok()) << text.status().message();
            EXPECT_EQ(text->size(), r.cap);
        } else {
            ASSERT_FALSE(text.ok());
            EXPECT_EQ(text.status().code(), r.code) << text.status().message();
        }
    }
}

}  // namespace
