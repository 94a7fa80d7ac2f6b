// The help pages as built with the language files: every language has every page the program
// opens, every link of every page leads to a page of the same language, and every page is
// reached from another.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "app/HelpTopics.h"
#include "core/LanguageLibrary.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string HelpFolder(const std::string& language)
{
    // Drops the extension, so "drvnenu.lng" gives BinaryDir() + "/share/korv/help/drvnenu/".
    return BinaryDir() + "/share/korv/help/" + language.substr(0, language.rfind('.')) + "/";
}

TEST(HelpPages, EveryLanguageHasEveryPageTheProgramOpens)
{
    for (const char* language : CLanguageLibrary::kFileNames) {
        SCOPED_TRACE(language);
        const std::string folder = HelpFolder(language);
        // Checks the three fixed pages, then every topic page and every context page, in each
        // language's folder.
        for (const char* page : {help::kContents, help::kUsingHelp, help::kMainWindow})
            EXPECT_TRUE(fs::is_regular_file(folder + page)) << page;
        for (const help::Topic& topic : help::Topics())
            EXPECT_TRUE(fs::is_regular_file(folder + topic.page)) << topic.objectName << ": " << topic.page;
        for (const help::ContextTopic& topic : help::ContextTopics())
            EXPECT_TRUE(fs::is_regular_file(folder + topic.page)) << topic.context << ": " << topic.page;
    }
}

TEST(HelpPages, EveryLinkLeadsToAPageAndEveryPageIsLinked)
{
    // Group 1 is the target before any '#'. For example, "a.html#x" yields "a.html".
    const std::regex link("href=\"([^\"#]*)(#[^\"]*)?\"");
    for (const char* language : CLanguageLibrary::kFileNames) {
        SCOPED_TRACE(language);
        const std::string folder = HelpFolder(language);
        std::set<std::string> pages, linked;
        // Every file in the folder counts as a page, whatever its extension.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) pages.insert(entry.path().filename());
        // An empty folder ends the test for that language at once, rather than passing with
        // nothing checked.
        ASSERT_FALSE(pages.empty());
        for (const std::string& page : pages) {
            const std::string html = ReadFileText(folder + page);
            for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
                const std::string target = (*it)[1];
                EXPECT_TRUE(pages.count(target)) << page << " links to \"" << target << "\"";
                // A page linking to itself does not count as reached from another page.
                if (target != page) linked.insert(target);
            }
        }
        for (const std::string& page : pages) {
            // The contents page is the entry point, so it needs no incoming link.
            if (page == help::kContents) continue;
            EXPECT_TRUE(linked.count(page)) << page << " is linked from no page";
        }
    }
}

// A language without a page of its own shows the English page; a page nobody has is "".
TEST(HelpPages, ALanguageWithoutThePageFallsBackToEnglish)
{
    TempFolder data;
    // English gets index.html and a.html; French gets only index.html.
    for (const char* path : {"help/drvnenu/index.html", "help/drvnenu/a.html", "help/drvnfra/index.html"}) {
        fs::create_directories(fs::path(data.Path(path)).parent_path());
        WriteFileText(data.Path(path), "<p></p>");
    }
    // The real language files are copied in, so the library can load them from this folder.
    fs::copy_file(BinaryDir() + "/share/korv/drvnenu.lng", data.Path("drvnenu.lng"));
    fs::copy_file(BinaryDir() + "/share/korv/drvnfra.lng", data.Path("drvnfra.lng"));
    CLanguageLibrary library(data.Path());
    int french = 1;
    // Index 1 selects the French file, as the index.html expectation below shows.
    ASSERT_TRUE(library.Load(french, nullptr));
    EXPECT_EQ(library.HelpPage("index.html"), data.Path("help/drvnfra/index.html"));
    // a.html has no French copy, so the English path is returned.
    EXPECT_EQ(library.HelpPage("a.html"), data.Path("help/drvnenu/a.html"));
    // b.html exists in neither language, so the result is empty.
    EXPECT_EQ(library.HelpPage("b.html"), "");
}

}  // namespace
