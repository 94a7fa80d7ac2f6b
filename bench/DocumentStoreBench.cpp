// Stores tests shaped like real uploads through the document's row writers into a folder that
// already holds 20,000 tests, closes and reopens it, lists one 1,000-test job; then does the
// same with SQLite in the same run, and prints the figures and their ratios.
//
//   doc_store_bench [--seed-jobs 20] [--job-tests 1000] [--store 2000] [--keep DIR]
//
// Run by hand on a quiet machine; nothing here is a test.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SqliteStore.h"
#include "UploadShape.h"
#include "browse/DocumentJobWindow.h"
#include "browse/JobTreeState.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "database/TableFactory.h"
#include "database/TableWalk.h"
#include "seams/IStringSource.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class LengthName : public IStringSource {
public:
    std::string String(std::uint32_t id) const override { return id == 4 ? "Length" : std::string(); }
};

// The test writer's cable lookup: the first row of the same name equal in every compared
// field, else a new Cable row.
std::string CableKey(CTessaraDoc& doc, CCableRecord& cable)
{
    UCable& t = doc.GetCableTable();
    std::string key;
    for (CTableWalk row(t, t.NameTag(), cable[rec::CabName]); row.Valid(); row.Next()) {
        if (t.CompareRecord(cable)) {
            t.GetString(key, t.Field("KeyNo"));
            break;
        }
    }
    return key.empty() ? doc.SaveCable(cable, "") : key;
}

// What the tester's writer does with one parsed test.
std::string Store(CTessaraDoc& doc, UploadTest& u)
{
    u.test[rec::TestCableKey] = CableKey(doc, u.cable);
    const std::string key = doc.SaveTest(u.test, "");
    if (key.empty()) return key;
    u.wiremap[rec::WireParent] = key;
    doc.AddWiremap(u.wiremap);
    for (std::size_t s = 0; s < u.subTests.size(); ++s) {
        u.subTests[s][rec::SubParent] = key;
        const std::string subKey = doc.SaveSubTest(u.subTests[s], "");
        for (CResultRecord& r : u.results[s]) {
            r[rec::ResParent] = subKey;
            doc.AddResults(r);
        }
    }
    return key;
}

// What a grid refresh reads: the count, then each test of the job with its length.
int ListJob(CTessaraDoc& doc, const std::string& jobKey)
{
    const int count = doc.CountJobTests(jobKey);
    UTests& t = doc.GetTestsTable();
    int listed = 0;
    double sum = 0;
    CTestRecord rec{};
    for (CTableWalk test(t, t.ParentTag(), jobKey); test.Valid(); test.Next()) {
        t.GetRecord(rec);
        ++listed;
        sum += doc.GetTestLength(rec[rec::TestKeyNo]);  // reads SubTests and Results only
    }
    return sum >= 0 && listed == count ? listed : -listed;
}

long long ReadFolderOnce(const std::string& folder)
{
    long long bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> data(static_cast<std::size_t>(entry.file_size()));
        in.read(data.data(), static_cast<std::streamsize>(data.size()));
        bytes += in.gcount();
    }
    return bytes;
}

long long FolderBytes(const std::string& folder)
{
    long long bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) bytes += static_cast<long long>(entry.file_size());
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    int seedJobs = 20, jobTests = 1000, storeCount = 2000;
    std::string keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seed-jobs")) seedJobs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--job-tests")) jobTests = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--store")) storeCount = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--keep")) keep = argv[i + 1];
    }
    const fs::path base = keep.empty() ? fs::temp_directory_path() / ("korv-bench-" + std::to_string(::getpid())) : fs::path(keep);
    const std::string folder = (base / "db").string() + "/";
    const std::string sqlitePath = (base / "bench.sqlite").string();
    fs::remove_all(base);
    fs::create_directories(folder);

    LengthName strings;
    theGlobals.m_pStrings = &strings;
    theGlobals.m_DatabaseFolder = folder;
    theGlobals.m_LogFolder = base.string() + "/";
    for (const TableSchema& s : AllSchemas()) {
        auto t = MakeTableObject(s.id);
        if (t->RecreateAt(folder) || t->ReindexAt(folder) || t->Close()) {
            std::fprintf(stderr, "cannot create the folder\n");
            return 1;
        }
    }

    // --- our tables -----------------------------------------------------------------------------
    // The job tree's state makes each job current, as the duplicate check examines that job.
    auto doc = std::make_unique<CTessaraDoc>();
    CDocumentJobWindow window(*doc, nullptr);
    CJobTreeState tree(window);
    doc->m_pJobTree = &tree;
    if (!doc->OnNewDocument()) return 1;
    CMasterRecord root{};
    root[rec::MasParent] = "0000000";
    root[rec::MasName] = "Root";
    root[rec::MasType] = "R";
    const std::string rootKey = doc->SaveJob(root, "");
    JobNode* rootNode = tree.InsertNode(rootKey, "Root", node_flags::kHasChildren, nullptr);

    auto addJob = [&](const std::string& name) {
        CMasterRecord job{};
        job[rec::MasParent] = rootKey;
        job[rec::MasName] = name;
        job[rec::MasType] = "C";
        const std::string key = doc->SaveJob(job, "");
        tree.SetCurrentNode(tree.InsertNode(key, name, 0, rootNode));
        doc->SetUploadJob(key, name);
        return key;
    };

    std::printf("seeding %d jobs of %d tests (%d rows each) ...\n", seedJobs, jobTests,
                2 + kSubTestsPerTest + kResultsPerTest);
    auto t0 = Clock::now();
    std::string listedJob;
    for (int j = 0; j < seedJobs; ++j) {
        const std::string key = addJob("Building " + std::to_string(j + 1));
        if (j == seedJobs / 2) listedJob = key;
        for (int n = 0; n < jobTests; ++n) {
            UploadTest u = MakeUpload(key, n);
            Store(*doc, u);
        }
    }
    const double seedOurs = Seconds(t0);

    const std::string target = addJob("Upload");
    t0 = Clock::now();
    int stored = 0;
    for (int n = 0; n < storeCount; ++n) {
        UploadTest u = MakeUpload(target, n);
        stored += !Store(*doc, u).empty();
    }
    const double storeOurs = Seconds(t0);

    t0 = Clock::now();
    doc->CloseTables();
    const double closeOurs = Seconds(t0);
    t0 = Clock::now();
    if (!doc->OpenTables()) return 1;
    const double openOurs = Seconds(t0);
    t0 = Clock::now();
    const int listedOurs = ListJob(*doc, listedJob);
    const double listOurs = Seconds(t0);
    doc->CloseTables();
    const long long folderBytes = FolderBytes(folder);
    t0 = Clock::now();
    ReadFolderOnce(folder);
    const double readOnce = Seconds(t0);
    t0 = Clock::now();
    if (!doc->OpenTables()) return 1;
    doc->CloseTables();
    const double openCloseOurs = Seconds(t0);

    // --- SQLite ---------------------------------------------------------------------------------
    CSqliteStore lite;
    if (!lite.Create(sqlitePath)) return 1;
    t0 = Clock::now();
    lite.Begin();
    const std::string liteRoot = lite.AddJob("Root", "0000000");
    std::string liteListed;
    for (int j = 0; j < seedJobs; ++j) {
        const std::string key = lite.AddJob("Building " + std::to_string(j + 1), liteRoot);
        if (j == seedJobs / 2) liteListed = key;
        for (int n = 0; n < jobTests; ++n) {
            UploadTest u = MakeUpload(key, n);
            lite.Store(u, true);
        }
    }
    const std::string liteTarget = lite.AddJob("Upload", liteRoot);
    lite.Commit();
    const double seedLite = Seconds(t0);
    t0 = Clock::now();
    int liteStored = 0;
    for (int n = 0; n < storeCount; ++n) {
        UploadTest u = MakeUpload(liteTarget, n);
        liteStored += !lite.Store(u, false).empty();
    }
    const double storeLite = Seconds(t0);
    lite.Close();
    t0 = Clock::now();
    lite.Open(sqlitePath);
    const int listedLite = lite.ListJob(liteListed);
    const double openListLite = Seconds(t0);
    lite.Close();

    std::printf("\nfolder: %s (%.1f MB), %d tests before the stores\n", folder.c_str(), folderBytes / 1e6,
                seedJobs * jobTests);
    std::printf("seed (not compared: ours one transaction per test, SQLite one for all): ours %.1f s, SQLite %.1f s\n",
                seedOurs, seedLite);
    std::printf("store %d uploads:  ours %.3f s = %.0f tests/s   SQLite %.3f s = %.0f tests/s   ratio ours/SQLite "
                "throughput %.2f\n",
                storeCount, storeOurs, stored / storeOurs, storeLite, liteStored / storeLite,
                (stored / storeOurs) / (liteStored / storeLite));
    std::printf("stores with the close that writes their index files: ours %.3f s, ratio ours/SQLite throughput %.2f\n",
                storeOurs + closeOurs, (stored / (storeOurs + closeOurs)) / (liteStored / storeLite));
    std::printf("close %.3f s, open %.3f s, open+close %.3f s; reading every file once %.3f s; ratio %.1f\n", closeOurs,
                openOurs, openCloseOurs, readOnce, openCloseOurs / readOnce);
    std::printf("open + list a %d-test job (count, rows, lengths): ours %.3f s (list alone %.3f s, %d listed); "
                "SQLite %.3f s (%d listed); ratio %.1f\n",
                jobTests, openOurs + listOurs, listOurs, listedOurs, openListLite, listedLite,
                (openOurs + listOurs) / openListLite);
    if (keep.empty()) fs::remove_all(base);
    return stored == storeCount && liteStored == storeCount && listedOurs == jobTests && listedLite == jobTests ? 0 : 1;
}
