// Damaged and hostile database folders, made by damaged_folders.py from a good one, each with
// the outcome it must have: refused with the file named and every byte left as it was, opened
// with the damage told once and its repair asked before anything is written, opened with the
// missing or damaged index files built anew and the user told which, mended where a write cut
// short left the damage past the durable point, or opened with rows that cannot be placed kept
// and told, and with rows a cut would leave kept and told where the durable point does not
// prove the cut. No row of a test's measurements is ever taken out, no file beside the folder
// is changed, and a job added after the open holds no test. Each case goes through the
// document's open (the table layer's open of all ten tables) and through korvdb check, which
// reads the folder apart from the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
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
        Receive(job);
        std::vector<std::string> testKeys;
        for (const char* from : {"A01", "A02", "A03"}) testKeys.push_back(StoreUpload(MakeTest(job, from, "B01")));
        ASSERT_FALSE(testKeys.back().empty());
        for (auto [table, key, notes] : {std::tuple<CSchemaTable*, std::string, const char*>{&doc.Tables().Get<UMaster>(), rootKey,
                                                                                            "the root job's notes"},
                                         {&doc.Tables().Get<UTests>(), testKeys[1], "the second test's notes"}}) {
            ASSERT_TRUE(table->FindByKey(key));
            ASSERT_EQ(table->SetMemo(table->Field("Notes"), notes), 0u);
            ASSERT_EQ(table->Unlock(), 0u);
        }
        ASSERT_TRUE(doc.Durability().MakeDurable());  // the durable point covers every row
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

// The live rows of the tables that hold a test's measurements, read from the files' bytes:
// the open may take none of them out unless a write cut short provably left it.
std::map<std::string, int> LiveMeasurementRows(const std::string& folder)
{
    std::map<std::string, int> live;
    for (const char* table : {"SubTests.dbf", "Wiremap.dbf", "Results.dbf"}) {
        const std::string bytes = ReadFileText(folder + table);
        const auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8; };
        const std::size_t headerLength = u16(8), recordLength = u16(10);
        for (std::size_t at = headerLength; at + recordLength <= bytes.size(); at += recordLength)
            live[table] += bytes[at] == ' ';
    }
    return live;
}

// The KeyNo of every row of Master.dbf, live or deleted, read from the file's bytes.
std::set<std::string> JobKeys(const std::string& folder)
{
    const std::string bytes = ReadFileText(folder + "Master.dbf");
    const auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8; };
    const std::size_t headerLength = u16(8), recordLength = u16(10);
    std::set<std::string> keys;
    for (std::size_t at = headerLength; at + recordLength <= bytes.size(); at += recordLength)
        keys.insert(bytes.substr(at + 1, 7));  // KeyNo is the first field
    return keys;
}

// The message whose text starts with the string `id`, "" when none was shown.
std::string Shown(const FakeUserInterface& ui, StringId id)
{
    const std::string heading = "<" + std::to_string(id) + ">";
    for (const auto& m : ui.messages)
        if (m.text.find(heading) != std::string::npos) return m.text;
    return "";
}

TEST_F(DamagedFoldersTest, EachCaseHasItsOutcomeThroughTheDocumentAndKorvdb)
{
    // The texts that name a table take its name as an insert.
    FakeStringSource strings;
    for (StringId id : {ids::kCutRowsOfTable, ids::kCutCountCorrected, ids::kRowsNeverWritten, ids::kRowsKeyHeldTwice,
                        ids::kRowsKeptOfTable, ids::kUnfinishedTestsOfJob, ids::kPointIsALink, ids::kPointHasOtherName,
                        ids::kPointIsNotAFile, ids::kRowsOfNoJob})
        strings.texts[id] = "<" + std::to_string(id) + "> %1: %2";
    // The notes name their table and row in the message that tells of them.
    for (StringId id : {ids::kNotePastEnd, ids::kNoteNoEndMark, ids::kNoteNotANumber, ids::kNoteHeaderBlock})
        strings.texts[id] = "%1 %2";
    // Whatever holds the point's name but a file of its own is told at the open, naming the
    // file, and refuses every change with a cause the user reads.
    const std::map<std::string, std::pair<StringId, StringId>> kPointTold = {
        {"point-linked-elsewhere", {ids::kPointIsALink, ids::kCauseLinkInPlace}},
        {"point-hard-linked-elsewhere", {ids::kPointHasOtherName, ids::kCauseLinkInPlace}},
        {"point-is-a-folder", {ids::kPointIsNotAFile, ids::kCauseNotAFile}},
        {"point-is-a-pipe", {ids::kPointIsNotAFile, ids::kCauseNotAFile}}};
    // The live tests each case leaves where it is not 3: another program's test stays, in a job
    // of no folder of ours.
    const std::map<std::string, long> kLiveTests = {
        {"table-cut-inside-a-row", 2}, {"point-without-mark", 4}, {"point-of-another-folder", 4}};
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = made.Path(c.name) + "/";
        const bool refused = c.outcome == "refused";
        const auto before = FolderSnapshot(folder);
        // The files beside the folder (what a link in it leads to) stay as they were.
        auto filesBeside = [&] {
            auto files = Fingerprints(made.Path());
            std::erase_if(files, [&](const auto& file) { return std::filesystem::is_directory(made.Path(file.first)); });
            return files;
        };
        const auto beside = filesBeside();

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
        const std::map<std::string, int> measured = LiveMeasurementRows(folder);

        TempFolder log;
        if (c.outcome == "damaged") {
            // Nothing is written until the user has agreed to the repair the message names: No
            // leaves every byte as it was.
            FakeUserInterface declined;
            declined.answers = {mb::kIdNo};
            ScopedGlobals scope({.databaseFolder = folder, .logFolder = log.Path() + "/", .strings = &strings,
                                 .userInterface = &declined});
            CTessaraDoc doc;
            EXPECT_FALSE(doc.OpenTables());
            ASSERT_EQ(declined.messages.size(), 1u);
            const std::string& asked = declined.messages[0].text;
            for (StringId id : {ids::kOpenedWithDamage, ids::kRepairDamagedTables})
                EXPECT_NE(asked.find("<" + std::to_string(id) + ">"), std::string::npos) << asked;
            EXPECT_NE(asked.find(c.named), std::string::npos) << asked;
            EXPECT_EQ(asked.find(c.named), asked.rfind(c.named)) << "the file is named once: " << asked;
            EXPECT_EQ(declined.messages[0].flags & mb::kButtonMask, mb::kYesNo);
            EXPECT_EQ(FolderSnapshot(folder), before) << "a declined repair changed the folder";
        }

        FakeUserInterface seen;  // answers Yes to the repair
        ScopedGlobals scope({.databaseFolder = folder, .logFolder = log.Path() + "/", .strings = &strings,
                             .userInterface = &seen});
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
        const std::map<std::string, StringId> kHeadings = {{"damaged", ids::kOpenedWithDamage},
                                                           {"repaired", ids::kCutWritesRepaired},
                                                           {"kept", ids::kRowsFoundUnplaced},
                                                           {"unproved", ids::kRowsKeptUnproved}};
        if (c.outcome == "opened") {
            EXPECT_TRUE(seen.lists.empty());
            EXPECT_TRUE(seen.messages.empty());
        } else if (auto heading = kHeadings.find(c.outcome); heading != kHeadings.end()) {
            // Rows overwritten whole lose their notes' pointers too: those are told as unreadable.
            for (const auto& list : seen.lists)
                EXPECT_EQ(list.second.at(0).rfind("<" + std::to_string(ids::kNotesUnreadableAtOpen) + ">", 0), 0u)
                    << list.second.at(0);
            // Unfinished tests alone are told under their own heading, by job.
            std::string told = Shown(seen, heading->second);
            if (told.empty() && c.outcome == "unproved") told = Shown(seen, ids::kUnfinishedTestsKept);
            EXPECT_NE(told.find(c.named), std::string::npos) << "told: " << told;
            if (const auto point = kPointTold.find(c.name); point != kPointTold.end()) {
                EXPECT_NE(told.find("<" + std::to_string(point->second.first) + "> .korv-durable"), std::string::npos) << told;
            }
        } else if (c.outcome != "mended") {
            ASSERT_EQ(seen.lists.size(), 1u);
            const std::string& told = seen.lists[0].second.at(0);
            EXPECT_NE(told.find(c.named), std::string::npos) << told;
            const StringId heading = c.outcome == "notes" ? ids::kNotesUnreadableAtOpen : ids::kIndexesRebuiltAtOpen;
            EXPECT_NE(told.find("<" + std::to_string(heading) + ">"), std::string::npos) << told;
        }
        // File Save reopens the tables: what the user has seen is not told again.
        const std::size_t told = seen.lists.size() + seen.messages.size();
        EXPECT_TRUE(opened.ReopenTables());
        EXPECT_EQ(seen.lists.size() + seen.messages.size(), told);
        // No row of a test's measurements went, whatever the damage.
        EXPECT_EQ(LiveMeasurementRows(folder), measured);
        // The rows it could read are there, as many in the order of an index as in the table's.
        UTests& tests = opened.Tables().Get<UTests>();
        long inRecordOrder = 0, inParentOrder = 0;
        tests.SelectTag(nullptr);
        for (StringId r = tests.First(); r == 0; r = tests.Skip(1)) ++inRecordOrder;
        tests.SelectTag(tests.ParentTag());
        for (StringId r = tests.First(); r == 0 && inParentOrder <= inRecordOrder; r = tests.Skip(1)) ++inParentOrder;
        // Another program's test stays, in a job of no folder of ours.
        EXPECT_EQ(inRecordOrder, kLiveTests.contains(c.name) ? kLiveTests.at(c.name) : 3);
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
        // The job tree shows the job of every test whose row was written (a damaged Master's
        // included), and tells that damage once, naming the file.
        const std::size_t toldAtOpen = seen.lists.size();
        const std::set<std::string> jobKeys = JobKeys(folder);
        CDocumentJobWindow window(opened, nullptr);
        CJobTreeState tree(theGlobals, window);
        tree.Rebuild();
        tests.SelectTag(nullptr);
        for (StringId r = tests.First(); r == 0; r = tests.Skip(1)) {
            if (tests.RowBytes()[0] != ' ') continue;  // never written whole: no job holds it
            std::string parent;
            tests.GetString(parent, tests.Field("Parent"));
            if (!jobKeys.contains(parent)) continue;  // no row of this folder to show it under
            EXPECT_NE(tree.FindNodeByKey(std::string(Trim(parent))), nullptr) << "a test in a hidden job: " << parent;
        }
        const bool masterDamage = c.name.rfind("master-", 0) == 0 && c.outcome == "opened";
        ASSERT_EQ(seen.lists.size(), toldAtOpen + (masterDamage ? 1 : 0));
        if (masterDamage) {
            const std::string& told = seen.lists.back().second.at(0);
            EXPECT_NE(told.find("Master.dbf"), std::string::npos) << told;
        }
        // A new job holds no test: its key is none that the folder's tests name. Where the
        // point's name is held by no file of its own, the change is refused, and nothing is
        // written through it.
        CMasterRecord job{};
        job[rec::MasParent] = rootKey;
        job[rec::MasName] = "NEW";
        job[rec::MasType] = "C";
        const std::size_t shown = seen.lists.size();
        const std::string added = opened.Jobs().SaveJob(job, "");
        if (const auto point = kPointTold.find(c.name); point != kPointTold.end()) {
            EXPECT_EQ(added, "");
            ASSERT_EQ(seen.lists.size(), shown + 1);
            const std::string& refusal = seen.lists.back().second.at(0);
            EXPECT_NE(refusal.find("<" + std::to_string(point->second.second) + ">"), std::string::npos) << refusal;
        } else {
            ASSERT_NE(added, "");
            EXPECT_FALSE(opened.Jobs().JobHasTests(added)) << "job " << added << " shows tests it never held";
        }
        EXPECT_EQ(filesBeside(), beside) << "a file beside the folder was changed";
        EXPECT_TRUE(opened.CloseTables());
        // korvdb check passes after the open, or names what the open left as it was.
        std::string after;
        const int checked = RunCommand(BinaryDir() + "/tools/korvdb check " + folder + " 2>&1", &after);
        if (c.outcome == "rebuilt" || c.outcome == "mended" || c.outcome == "repaired") {
            EXPECT_EQ(checked, 0) << after;
        } else if (c.outcome == "kept" || c.outcome == "unproved" || c.outcome == "notes" || c.outcome == "damaged") {
            // Notes that cannot be read are kept as stored, and so named still.
            EXPECT_NE(after.find(c.outcome == "damaged" ? "SubTests.dbf" : c.named), std::string::npos) << after;
        }
    }
}

}  // namespace
