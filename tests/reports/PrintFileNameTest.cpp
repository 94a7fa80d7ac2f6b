// The file a print to a file proposes, over a made-up set of existing files.
#include "reports/PrintFileName.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The numbering rule: a name ending in "-N" counts on from N + 1, and any other name gets "-2"
// before its extension. Counting goes past every taken number, and an empty last name proposes an
// empty one.
TEST(PrintFileName, NeverProposesAFileThatExists)
{
    struct Case {
        const char* name;
        const char* last;
        std::set<std::string> existing;
        const char* proposed;
    };
    const Case cases[] = {
        {"NoFileYetKeepsTheName", "/out/report.pdf", {}, "/out/report.pdf"},
        {"TheLastPrintsFileIsNotOverwritten", "/out/report.pdf", {"/out/report.pdf"}, "/out/report-2.pdf"},
        {"CountsPastTakenNumbers", "/out/report.pdf", {"/out/report.pdf", "/out/report-2.pdf"}, "/out/report-3.pdf"},
        {"ANumberedNameCountsOn", "/out/report-7.pdf", {"/out/report-7.pdf"}, "/out/report-8.pdf"},
        {"ADashWithoutANumberIsPartOfTheName", "/out/riser-a.pdf", {"/out/riser-a.pdf"}, "/out/riser-a-2.pdf"},
        {"NoExtension", "/out/report", {"/out/report"}, "/out/report-2"},
        {"NoName", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda is the function's only view of existing files and answers from each case's
        // set.
        EXPECT_EQ(NextPrintFileName(c.last, [&](const std::string& f) { return c.existing.count(f) > 0; }), c.proposed);
    }
}

}  // namespace
