// A table, memo or index file of the folder whose writes another name would share: a symbolic
// link in its place, or a second name (a hard link) outside the folder. The open refuses the
// folder, naming the file and the cause in the user's words, and the file elsewhere keeps every
// byte. A second name inside the folder (a memo compress keeps one for its undo) shares nothing
// with another folder: that folder opens and saves.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"

namespace {

namespace fs = std::filesystem;

enum class Shared { SymbolicLink, HardLinkOutside, HardLinkInside };

struct LinkedCase {
    const char* name;
    const char* file;  // the folder's name
    Shared how;
    StringId cause;  // told with the refusal; 0: the folder opens
};

void PrintTo(const LinkedCase& c, std::ostream* out) { *out << c.name; }

const LinkedCase kSharedNames[] = {
    {"TableIsASymbolicLink", "Customer.dbf", Shared::SymbolicLink, ids::kCauseLinkInPlace},
    {"MemoIsASymbolicLink", "Tests.dbt", Shared::SymbolicLink, ids::kCauseLinkInPlace},
    {"IndexIsASymbolicLink", "Custmer1.NTX", Shared::SymbolicLink, ids::kCauseLinkInPlace},
    {"TableHasANameOutside", "Customer.dbf", Shared::HardLinkOutside, ids::kCauseNameSharedOutside},
    {"IndexHasANameOutside", "Custmer.NTX", Shared::HardLinkOutside, ids::kCauseNameSharedOutside},
    {"TableHasASecondNameInside", "Customer.dbf", Shared::HardLinkInside, 0},
};

class LinkedFiles : public DocumentTest, public testing::WithParamInterface<LinkedCase> {};

TEST_P(LinkedFiles, NothingIsWrittenThroughANameAnotherFolderShares)
{
    const LinkedCase& c = GetParam();
    ASSERT_TRUE(doc.Durability().MakeDurable());
    testCommand.reset();
    CloseForPeer();
    TempFolder elsewhere;
    const std::string inFolder = dir.Path(c.file), outside = elsewhere.Path(c.file);
    ASSERT_TRUE(fs::exists(inFolder)) << inFolder;
    switch (c.how) {
    case Shared::SymbolicLink:
        fs::rename(inFolder, outside);
        fs::create_symlink(outside, inFolder);
        break;
    case Shared::HardLinkOutside: fs::create_hard_link(inFolder, outside); break;
    case Shared::HardLinkInside: fs::create_hard_link(inFolder, dir.Path("kept-") + c.file); break;
    }
    const std::string shared = ReadFileText(c.how == Shared::HardLinkInside ? inFolder : outside);
    theGlobals.m_ErrorList.DeleteAll();

    CTessaraDoc reopened;
    const bool opened = reopened.OpenTables();
    const std::vector<CError> told(theGlobals.m_ErrorList.Entries().begin(), theGlobals.m_ErrorList.Entries().end());
    theGlobals.m_ErrorList.DeleteAll();
    if (opened) {
        CCustomerRecord customer{};
        customer[rec::CusName] = "Acme";
        EXPECT_FALSE(reopened.Jobs().SaveCustomer(customer, "").empty());
        EXPECT_TRUE(reopened.CloseTables());
    }
    if (c.cause == 0) {
        EXPECT_TRUE(opened);
        EXPECT_NE(ReadFileText(inFolder), shared) << "the save did not reach the table";
        return;
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(ReadFileText(outside), shared) << "written through the other name";
    // The entry the user is shown: the file by its name, the cause in the user's words.
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().GetText().find(inFolder), std::string::npos) << told.back().GetText();
    EXPECT_NE(told.back().GetText().find("<" + std::to_string(c.cause) + ">"), std::string::npos) << told.back().GetText();
}

INSTANTIATE_TEST_SUITE_P(LinkedFiles, LinkedFiles, testing::ValuesIn(kSharedNames),
                         [](const testing::TestParamInfo<LinkedCase>& info) { return info.param.name; });

}  // namespace
