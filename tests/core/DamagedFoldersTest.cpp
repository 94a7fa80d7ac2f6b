// Damaged and hostile database folders, made by damaged_folders.py from a good one, each with
// the outcome it must have: refused with the file named and every byte left as it was, opened
// with the damage told once, or opened with the missing or damaged index files built anew and
// the user told which. Each case goes through the document's open (the table layer's open of
// all ten tables) and through korvdb check, which reads the folder apart from the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sstream>

#include "browse/DocumentJobWindow.h"
#include "browse/JobTreeState.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "platform/TextTrim.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"

namespace {

// Each file's identity, size, times of change and a checksum of its bytes: any write, rename
// over or truncation shows. Sparse giants are judged by the rest, not read whole.
std::map<std::string, std::string> Fingerprints(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        std::string print = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                            std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
        if (S_ISREG(st.st_mode) && st.st_size < (64 << 20))
            print += " " + std::to_string(std::hash<std::string>{}(ReadFileText(it->path().string())));
        out[it->path().filename().string()] = print;
    }
    return out;
}

struct DamagedCase {
    std::string name, outcome, named, korvdb;
};

std::vector<DamagedCase> ReadExpected(const std::string& path)
{
    std::vector<DamagedCase> cases;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream cells(line);
        DamagedCase c;
        std::getline(cells, c.name, '\t');
        std::getline(cells, c.outcome, '\t');
        std::getline(cells, c.named, '\t');
        std::getline(cells, c.korvdb, '\t');
        cases.push_back(c);
    }
    return cases;
}

class DamagedFoldersTest : public DocumentTest {
protected:
    void SetUp() override
    {
        const std::string job = MakeJob("SITE", rootKey);
        Receive(job, "SITE");
        std::vector<std::string> testKeys;
        for (const char* from : {"A01", "A02", "A03"}) testKeys.push_back(StoreUpload(MakeTest(job, from, "B01")));
        ASSERT_FALSE(testKeys.back().empty());
        for (auto [table, key, notes] : {std::tuple<CSchemaTable*, std::string, const char*>{&doc.GetMasterTable(), rootKey,
                                                                                            "the root job's notes"},
                                         {&doc.GetTestsTable(), testKeys[1], "the second test's notes"}}) {
            ASSERT_TRUE(table->FindByKey(key));
            ASSERT_EQ(table->SetMemo(table->Field("Notes"), notes), 0u);
            ASSERT_EQ(table->Unlock(), 0u);
        }
        // The notes name their table and row in the message that tells of them.
        strings.texts[ids::kNotePastEnd] = strings.texts[ids::kNoteNoEndMark] = strings.texts[ids::kNoteNotANumber] =
            "%1 %2";
        CloseForPeer();
        std::string out;
        ASSERT_EQ(RunCommand("/usr/bin/python3 " + SourceDir() + "/tests/core/damaged_folders.py " + dir.Path() + " " +
                                 made.Path() + " 2>&1",
                             &out),
                  0)
            << out;
        cases = ReadExpected(made.Path("expected.tsv"));
        ASSERT_GT(cases.size(), 10u);
    }

    TempFolder made;
    std::vector<DamagedCase> cases;
};

TEST_F(DamagedFoldersTest, EachCaseHasItsOutcomeThroughTheDocumentAndKorvdb)
{
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = made.Path(c.name) + "/";
        const bool refused = c.outcome == "refused";
        const auto before = refused ? FolderSnapshot(folder) : std::map<std::string, std::string>{};

        // korvdb reads the folder apart from the program and changes no byte of it.
        const auto untouched = Fingerprints(folder);
        std::string check;
        const int status = RunCommand(BinaryDir() + "/tools/korvdb check " + folder + " 2>&1", &check);
        EXPECT_EQ(status, c.korvdb == "ok" ? 0 : 1) << check;
        if (status != 0) {
            EXPECT_NE(check.find(c.named), std::string::npos) << check;
        }
        for (const char* dump : {"Tests", "Tests Tests1", "Master", "Master Master2"})
            (void)RunCommand(BinaryDir() + "/tools/korvdb dump " + folder + " " + dump + " >/dev/null 2>&1", nullptr);
        EXPECT_EQ(Fingerprints(folder), untouched) << "korvdb changed the folder";

        FakeUserInterface seen;
        TempFolder log;
        ScopedGlobals scope({.databaseFolder = folder, .logFolder = log.Path() + "/", .userInterface = &seen});
        CTessaraDoc opened;
        const bool open = opened.OpenTables();
        EXPECT_EQ(open, !refused);
        if (refused) {
            ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
            const std::string& oldest = theGlobals.m_ErrorList.Entries().back().GetText();
            EXPECT_NE(oldest.find(c.named), std::string::npos) << oldest;
            EXPECT_EQ(FolderSnapshot(folder), before) << "a refused folder was changed";
            continue;
        }
        // Told once, before anything was written, naming the file; or not at all.
        if (c.outcome == "opened") {
            EXPECT_TRUE(seen.lists.empty());
        } else if (c.outcome != "mended") {
            ASSERT_EQ(seen.lists.size(), 1u);
            const std::string& told = seen.lists[0].second.at(0);
            EXPECT_NE(told.find(c.named), std::string::npos) << told;
            const StringId heading = c.outcome == "damaged" ? ids::kOpenedWithDamage
                                     : c.outcome == "notes" ? ids::kNotesUnreadableAtOpen
                                                            : ids::kIndexesRebuiltAtOpen;
            EXPECT_NE(told.find("<" + std::to_string(heading) + ">"), std::string::npos) << told;
            // File Save reopens the tables: what the user has seen is not told again.
            EXPECT_TRUE(opened.ReopenTables());
            EXPECT_EQ(seen.lists.size(), 1u);
        }
        // The rows it could read are there, as many in the order of an index as in the table's.
        UTests& tests = opened.GetTestsTable();
        long inRecordOrder = 0, inParentOrder = 0;
        tests.SelectTag(nullptr);
        for (StringId r = tests.First(); r == 0; r = tests.Skip(1)) ++inRecordOrder;
        tests.SelectTag(tests.ParentTag());
        for (StringId r = tests.First(); r == 0 && inParentOrder <= inRecordOrder; r = tests.Skip(1)) ++inParentOrder;
        EXPECT_EQ(inRecordOrder, c.name == "table-cut-inside-a-row" ? 2 : 3);
        EXPECT_EQ(inParentOrder, inRecordOrder);
        if (c.outcome == "mended") {
            // The walk that met the damage (the open's own, or this one) told of it, once,
            // naming the file.
            ASSERT_EQ(seen.lists.size(), 1u);
            const std::string& told = seen.lists[0].second.at(0);
            EXPECT_NE(told.find(c.named), std::string::npos) << told;
            EXPECT_NE(told.find("<" + std::to_string(ids::kIndexesRebuiltAtOpen) + ">"), std::string::npos) << told;
        } else if (c.outcome == "opened") {
            EXPECT_TRUE(seen.lists.empty());
        }
        // The job tree shows the job of every test, a damaged Master's included, and tells that
        // damage once, naming the file.
        const std::size_t toldAtOpen = seen.lists.size();
        CDocumentJobWindow window(opened, nullptr);
        CJobTreeState tree(theGlobals, window);
        tree.Rebuild();
        tests.SelectTag(nullptr);
        for (StringId r = tests.First(); r == 0; r = tests.Skip(1)) {
            std::string parent;
            tests.GetString(parent, tests.Field("Parent"));
            EXPECT_NE(tree.FindNodeByKey(std::string(Trim(parent))), nullptr) << "a test in a hidden job: " << parent;
        }
        const bool masterDamage = c.name.rfind("master-", 0) == 0;
        ASSERT_EQ(seen.lists.size(), toldAtOpen + (masterDamage ? 1 : 0));
        if (masterDamage) {
            const std::string& told = seen.lists.back().second.at(0);
            EXPECT_NE(told.find("Master.dbf"), std::string::npos) << told;
        }
        EXPECT_TRUE(opened.CloseTables());
        if (c.outcome == "rebuilt" || c.outcome == "mended") {
            std::string after;
            EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb check " + folder + " 2>&1", &after), 0) << after;
        }
    }
}

}  // namespace
