// The open database as the tester drivers see it, on a real folder with the job tree shown.
#include <gtest/gtest.h>

#include "support/DocumentFolder.h"
#include "tester/DocumentUploadTarget.h"

namespace {

// While the tester's jobs are listed, each one's job under the receiving job is shown as
// current; a job that only shares the name, or begins like it, elsewhere in the tree is not.
TEST_F(DocumentTest, ListingShowsOnlyTheReceivingJobsChildOfThatName)
{
    CDocumentUploadTarget target{doc};
    const std::string building = MakeJob("Building", rootKey);
    MakeJob("SITE A", wasteKey);
    MakeJob("SITE A1", building);
    doc.Upload().SetUploadJob(building);
    doc.Upload().SelectJobNode(building, false);

    for (const char* name : {"SITE A", "site a", "SITE"}) {
        SCOPED_TRACE(name);
        target.SelectJobNodeByName(name);
        EXPECT_EQ(tree.GetCurrentNode(), NodeOf(building)) << "a namesake elsewhere, or a name that only begins alike";
    }

    const std::string site = MakeJob("SITE A", building);
    doc.Upload().SelectJobNode(building, false);
    target.SelectJobNodeByName("SITE A");
    EXPECT_EQ(tree.GetCurrentNode(), NodeOf(site));
    EXPECT_EQ(tree.UploadNode(), NodeOf(building)) << "the receiving job stays the upload node";
}

}  // namespace
