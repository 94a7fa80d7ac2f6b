// The brief text report against a file written by hand: the copper summary table in its
// order, the fibre event table, a wire map alone, a fibre test without its events, and the
// page break between blocks.
#include <gtest/gtest.h>

#include "TextExportFixture.h"

namespace {

class BriefTextTest : public TextExportTest {
protected:
    BriefTextTest()
    {
        // A crossed pair and no shield; the NVP the tester could not measure.
        CTestRecord w1 = TestRow(jobKey, "W1", "AU", "W:", "F", copperCable);
        w1[rec::TestNVP0] = "<528>";
        wireOnly = AddTest(w1, "002001004008010020040080000", "F", {});
        fibreWithoutEvents = AddTest(TestRow(jobKey, "F1", "FI", "FI:", "P", fibreCable), "", "", {});
        MakeCurrent(jobKey);
    }

    std::string wireOnly, fibreWithoutEvents;
};

TEST_F(BriefTextTest, TheBlocksMatchTheFileWrittenByHand)
{
    ScopedLocale locale("C");
    ScopeTests({autotest, fibreFI, wireOnly, fibreWithoutEvents});
    const std::string expected = ReadFileText(SourceDir() + "/tests/fixtures/reports/text-brief.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Export(ReportKind::Brief), expected);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.messages.back().text, "<458>");
}

TEST_F(BriefTextTest, TheBlankLineBetweenTestsIsNotCounted)
{
    // Title and header 5, the three blocks 25, 10 and 8: 48 counted lines, and a blank line
    // after each block that would make the third one end at line 50.
    ScopeTests({autotest, wireOnly, fibreWithoutEvents});
    const std::string text = Export(ReportKind::Brief);
    EXPECT_EQ(text.find('\f'), std::string::npos);
    EXPECT_EQ(Lines(text).size(), 51u);
}

TEST_F(BriefTextTest, AFibreTestWhoseEventsAreMissingWritesItsTitleAlone)
{
    ScopedLocale locale("C");
    CTestRecord test = TestRow(jobKey, "F2", "FI", "FI:", "F", fibreCable);
    const std::string key = AddTest(test, "", "", {{ids::kSubTestFiber, "F", {}}});
    ScopeTests({key});
    const std::vector<std::string> lines = Lines(Export(ReportKind::Brief));
    // Title and header 5, test block 6, then the fibre title, the blank line and the rule.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "<507>: <134>");
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[15], std::string(74, '-'));
}

}  // namespace
