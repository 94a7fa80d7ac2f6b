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
    const std::string binned = MakeJob("SITE A", wasteKey);
    doc.SetUploadJob(building, "Building");
    doc.SelectJobNode(building, false);

    target.SelectJobNodeByName("SITE A");
    EXPECT_EQ(tree.Current(), NodeOf(building)) << "the namesake in the wastebasket is not made current";

    const std::string child = MakeJob("SITE A1", building);
    target.SelectJobNodeByName("SITE A");
    EXPECT_EQ(tree.Current(), NodeOf(building)) << "a name that only begins alike";

    const std::string site = MakeJob("SITE A", building);
    target.SelectJobNodeByName("SITE A");
    EXPECT_EQ(tree.Current(), NodeOf(site));
    EXPECT_EQ(tree.UploadNode(), NodeOf(building)) << "the receiving job stays the upload node";
    EXPECT_NE(binned, site);
    EXPECT_NE(child, site);
}

}  // namespace
