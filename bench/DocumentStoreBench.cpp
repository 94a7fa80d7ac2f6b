// Our tables against SQLite on the same archive: a folder seeded with `--seed-jobs` jobs of
// `--job-tests` tests, then, each in a fresh process (this program run again as a child):
//   store    2,000 uploads as the tester's writer stores them, into three jobs whose labels
//            sort first, among and after the seeded ones, then the close; the first stored
//            tests are stored again afterwards to show that both duplicate checks find them;
//   open     opening and closing the unchanged folder, each side reading the job tree (every
//            job, and whether it holds a test) as opening a folder does;
//   list     opening it and loading a 1,000-test job as the grid does;
//   upload   one upload of one test end to end (open, store, close), with the bytes written;
//   read     reading every file of the folder once, sequentially: the floor.
// Each figure is the median of `--repeat` runs per side, ours and SQLite's alternating run by
// run; every store run starts from a fresh copy of the seeded archive. Peak memory is each
// child's own since its exec. The run fails unless every store run of both sides stored every
// test it timed with every row under a key (no eighth digit, no empty Parent).
//
// The sizes of the published table: --seed-jobs 20, 200 and 600 of --job-tests 1000 (600,000
// tests come near the seven-digit keys' end: about 15 sub-tests a test).
//
//   doc_store_bench [--seed-jobs 20] [--job-tests 1000] [--store 2000] [--repeat 5] [--keep DIR]
//
// Run by hand on a quiet machine; nothing here is a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchProcess.h"
#include "KorvStore.h"
#include "SqliteStore.h"
#include "UploadShape.h"
#include "platform/xbase/File.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The three jobs the measured uploads go to, as "key site" pairs on the command line.
struct Target {
    std::string key, site;
};

constexpr int kDuplicatesTried = 10;

// --- the children ---------------------------------------------------------------------------

// Stores `count` uploads into the targets, a third each, then closes; then, untimed, stores
// the first tests of the first target again and reports how many were found as duplicates.
template <typename Store>
int StoreTask(Store& store, int count, const std::vector<Target>& targets, const std::string& where)
{
    const std::uint64_t writtenBefore = BytesPassedToWrite();
    const auto t0 = Clock::now();
    if (!store.Open(where)) return 1;
    int stored = 0;
    const int block = (count + static_cast<int>(targets.size()) - 1) / static_cast<int>(targets.size());
    for (int i = 0; i < count; ++i) {
        const std::size_t t = static_cast<std::size_t>(i / block);
        const int n = i % block;
        if (n == 0) store.Receive(targets[t].key);
        UploadTest u = MakeUpload(targets[t].key, targets[t].site, n);
        stored += !store.Store(u).empty();
    }
    const double storing = Seconds(t0);
    const auto t1 = Clock::now();
    store.Close();
    const double closing = Seconds(t1);
    const double written = static_cast<double>(BytesPassedToWrite() - writtenBefore);
    const double peak = PeakResidentMb();

    int duplicates = 0;
    if (!store.Open(where)) return 1;
    store.Receive(targets[0].key);
    for (int n = 0; n < kDuplicatesTried; ++n) {
        UploadTest u = MakeUpload(targets[0].key, targets[0].site, n);
        duplicates += store.Store(u).empty();
    }
    store.Close();
    Report("store_s", storing);
    Report("close_s", closing);
    Report("stored", stored);
    Report("written_bytes", written);
    Report("peak_mb", peak);
    Report("duplicates", duplicates);
    return 0;
}

template <typename Store>
int OpenCloseTask(Store& store, const std::string& where)
{
    const auto t0 = Clock::now();
    if (!store.Open(where)) return 1;
    store.Close();
    Report("s", Seconds(t0));
    Report("peak_mb", PeakResidentMb());
    return 0;
}

template <typename Store>
int ListTask(Store& store, const std::string& where, const std::string& jobKey)
{
    const auto t0 = Clock::now();
    if (!store.Open(where)) return 1;
    const int listed = store.ListJob(jobKey);
    const double s = Seconds(t0);
    store.Close();
    Report("s", s);
    Report("listed", listed);
    Report("peak_mb", PeakResidentMb());
    return 0;
}

template <typename Store>
int UploadOneTask(Store& store, const std::string& where, const Target& target, int n)
{
    const std::uint64_t before = BytesPassedToWrite();
    const std::uint64_t engineBefore = xbase::BytesWritten();
    const auto t0 = Clock::now();
    if (!store.Open(where)) return 1;
    store.Receive(target.key);
    UploadTest u = MakeUpload(target.key, target.site, n);
    const bool stored = !store.Store(u).empty();
    const std::uint64_t beforeClose = BytesPassedToWrite();
    store.Close();
    const double s = Seconds(t0);
    const std::uint64_t after = BytesPassedToWrite();
    Report("s", s);
    Report("stored", stored);
    Report("written_bytes", static_cast<double>(after - before));
    Report("close_written_bytes", static_cast<double>(after - beforeClose));
    Report("engine_written_bytes", static_cast<double>(xbase::BytesWritten() - engineBefore));
    Report("peak_mb", PeakResidentMb());
    return 0;
}

// Every file of the folder read once from start to end through a small buffer.
int ReadOnceTask(const std::string& folder)
{
    const auto t0 = Clock::now();
    double bytes = 0;
    std::vector<char> buffer(64 * 1024);
    for (const auto& entry : fs::directory_iterator(folder)) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        if (fd < 0) return 1;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += static_cast<double>(n);
        ::close(fd);
    }
    Report("s", Seconds(t0));
    Report("bytes", bytes);
    return 0;
}

// SQLite through the same calls as our store.
class CSqliteSide {
public:
    // Our open builds the job tree (every job, and whether it holds tests): so does this one.
    bool Open(const std::string& path) { return m_store.Open(path) && m_store.ReadJobTree() >= 0; }
    void Close() { m_store.Close(); }
    void Receive(const std::string&) {}
    std::string Store(UploadTest& u) { return m_store.Store(u, false); }
    int ListJob(const std::string& jobKey) { return m_store.ListJob(jobKey); }

private:
    CSqliteStore m_store;
};

class CKorvSide {
public:
    bool Open(const std::string& folder) { return m_store.Open(folder); }
    void Close() { m_store.Close(); }
    void Receive(const std::string& jobKey) { m_store.Receive(jobKey); }
    std::string Store(UploadTest& u) { return m_store.Store(u); }
    int ListJob(const std::string& jobKey) { return m_store.ListJob(jobKey); }

private:
    CKorvStore m_store;
};

// argv: --child TASK ENGINE WHERE [task arguments]
int RunChildTask(int argc, char** argv)
{
    if (argc < 4) return 2;
    const std::string task = argv[2];
    if (task == "read") return ReadOnceTask(argv[3]);
    if (argc < 5) return 2;
    const bool ours = std::strcmp(argv[3], "ours") == 0;
    const std::string where = argv[4];
    auto run = [&](auto& side) -> int {
        if (task == "open") return OpenCloseTask(side, where);
        if (task == "list" && argc == 6) return ListTask(side, where, argv[5]);
        if (task == "upload" && argc == 8) return UploadOneTask(side, where, Target{argv[5], argv[6]}, std::atoi(argv[7]));
        if (task == "store" && argc >= 8) {
            std::vector<Target> targets;
            for (int i = 6; i + 1 < argc; i += 2) targets.push_back({argv[i], argv[i + 1]});
            return StoreTask(side, std::atoi(argv[5]), targets, where);
        }
        return 2;
    };
    if (ours) {
        CKorvSide side;
        return run(side);
    }
    CSqliteSide side;
    return run(side);
}

// --- the parent -------------------------------------------------------------------------------

struct Seeded {
    std::vector<Target> targets;  // the stored jobs, early, middle and last in From/To order
    std::string listed;           // a seeded job of `jobTests` tests
    Target uploaded;              // the job one upload goes to
};

long long FolderBytes(const std::string& folder)
{
    long long bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) bytes += static_cast<long long>(entry.file_size());
    return bytes;
}

// The same jobs and tests in both: our folder through the document's writers, one flush at
// the end (a bulk load); SQLite in one transaction. Job keys come out alike in both.
Seeded Seed(const std::string& folder, const std::string& sqlitePath, int seedJobs, int jobTests)
{
    Seeded s;
    std::mt19937 rng(20240305);
    std::vector<std::string> sites;
    for (int j = 0; j < seedJobs; ++j) sites.push_back(SeededSite(rng));

    if (!CKorvStore::Create(folder)) std::exit(1);
    CKorvStore ours;
    if (!ours.Open(folder)) std::exit(1);
    CSqliteStore lite;
    if (!lite.Create(sqlitePath)) std::exit(1);
    lite.Begin();
    const std::string root = ours.AddJob("Root", "");
    lite.AddJob("Root", "0000000");
    const auto t0 = Clock::now();
    for (int j = 0; j < seedJobs; ++j) {
        const std::string name = "Building " + std::to_string(j + 1);
        const std::string key = ours.AddJob(name, root);
        if (lite.AddJob(name, root) != key) std::exit(3);
        if (j == seedJobs / 2) s.listed = key;
        ours.Receive(key);
        for (int n = 0; n < jobTests; ++n) {
            UploadTest a = MakeUpload(key, sites[j], n), b = a;
            ours.Store(a, false);
            lite.Store(b, true);
        }
        if ((j + 1) % 10 == 0) std::fprintf(stderr, "  seeded %d jobs (%.0f s)\n", j + 1, Seconds(t0));
    }
    for (std::size_t t = 0; t < kStoredSites.size(); ++t) {
        const std::string name = "Upload " + kStoredSites[t];
        const std::string key = ours.AddJob(name, root);
        if (lite.AddJob(name, root) != key) std::exit(3);
        s.targets.push_back({key, kStoredSites[t]});
    }
    const std::string oneKey = ours.AddJob("One upload", root);
    if (lite.AddJob("One upload", root) != oneKey) std::exit(3);
    s.uploaded = {oneKey, "NNNN"};
    lite.Commit();
    lite.Close();
    // At rest, as the uploads that made it leave a folder: its durable point covers every row.
    if (!ours.Doc().MakeDurable()) std::exit(1);
    ours.Close();
    return s;
}

// The figures of both sides: the median of each, and the least (to check counts every run).
struct Figures {
    std::map<std::string, double> median, least;
};

// Runs our child and SQLite's `repeat` times each, alternating run by run, so that a machine
// that slows down or speeds up meanwhile weighs on both alike. `before(r)` runs untimed first
// (a fresh copy of the folder); `extra(r)` adds arguments.
std::pair<Figures, Figures> MeasurePair(int repeat, const std::vector<std::string>& ours,
                                        const std::vector<std::string>& lite,
                                        const std::function<std::vector<std::string>(int)>& extra = {},
                                        const std::function<void(int)>& before = {})
{
    std::map<std::string, std::vector<double>> runs[2];
    for (int r = 0; r < repeat; ++r) {
        if (before) before(r);
        for (int side = 0; side < 2; ++side) {
            std::vector<std::string> all = side == 0 ? ours : lite;
            if (extra) for (const std::string& e : extra(r)) all.push_back(e);
            const auto figures = RunChild(all);
            if (figures.empty()) std::exit(4);  // a child failed: no figure means anything
            for (const auto& [name, value] : figures) runs[side][name].push_back(value);
        }
    }
    Figures out[2];
    for (int side = 0; side < 2; ++side)
        for (const auto& [name, values] : runs[side]) {
            out[side].median[name] = Median(values);
            out[side].least[name] = *std::min_element(values.begin(), values.end());
        }
    return {out[0], out[1]};
}

std::map<std::string, double> Measure(int repeat, const std::vector<std::string>& args)
{
    std::map<std::string, std::vector<double>> runs;
    for (int r = 0; r < repeat; ++r)
        for (const auto& [name, value] : RunChild(args)) runs[name].push_back(value);
    std::map<std::string, double> medians;
    for (const auto& [name, values] : runs) medians[name] = Median(values);
    return medians;
}

void Ratio(const char* what, double ours, double lite)
{
    std::printf("ratio %-58s %6.2f\n", what, lite > 0 ? ours / lite : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return RunChildTask(argc, argv);

    int seedJobs = 20, jobTests = 1000, storeCount = 2000, repeat = 5;
    std::string keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seed-jobs")) seedJobs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--job-tests")) jobTests = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--store")) storeCount = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--keep")) keep = argv[i + 1];
    }
    const fs::path base = keep.empty() ? fs::temp_directory_path() / ("korv-bench-" + std::to_string(::getpid())) : fs::path(keep);
    const std::string folder = (base / "db").string() + "/";
    const std::string sqlitePath = (base / "bench.sqlite").string();
    fs::remove_all(base);
    fs::create_directories(folder);

    std::fprintf(stderr, "seeding %d jobs of %d tests (%d rows each) ...\n", seedJobs, jobTests,
                 2 + kSubTestsPerTest + kResultsPerTest);
    const Seeded seeded = Seed(folder, sqlitePath, seedJobs, jobTests);
    std::printf("archive: %d tests; our folder %.0f MB, SQLite file %.0f MB\n", seedJobs * jobTests,
                FolderBytes(folder) / 1e6, fs::file_size(sqlitePath) / 1e6);

    std::vector<std::string> targetArgs = {std::to_string(storeCount)};
    for (const Target& t : seeded.targets) {
        targetArgs.push_back(t.key);
        targetArgs.push_back(t.site);
    }
    auto storeArgs = [&](const char* engine, const std::string& where) {
        std::vector<std::string> args = {"--child", "store", engine, where};
        args.insert(args.end(), targetArgs.begin(), targetArgs.end());
        return args;
    };
    // Each store run starts from the seeded archive: stores go into fresh copies, made untimed.
    const std::string storeFolder = (base / "store-db").string() + "/";
    const std::string storeSqlite = (base / "store.sqlite").string();
    // The copies keep the files' times: the index files' sync marks name the table's time, and
    // a copy with a new one would be rebuilt at its open, inside the timed store.
    auto copyKeepingTime = [](const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::last_write_time(to, fs::last_write_time(from));
    };
    auto freshCopies = [&](int) {
        fs::remove_all(storeFolder);
        fs::create_directories(storeFolder);
        for (const auto& entry : fs::directory_iterator(folder))
            copyKeepingTime(entry.path(), fs::path(storeFolder) / entry.path().filename());
        copyKeepingTime(sqlitePath, storeSqlite);
        ::sync();
    };
    std::fprintf(stderr, "storing %d uploads (%d runs each side, alternating) ...\n", storeCount, repeat);
    auto [ourStoreRuns, liteStoreRuns] =
        MeasurePair(repeat, storeArgs("ours", storeFolder), storeArgs("sqlite", storeSqlite), {}, freshCopies);
    fs::remove_all(storeFolder);
    fs::remove(storeSqlite);
    auto ourStore = ourStoreRuns.median, liteStore = liteStoreRuns.median;

    std::fprintf(stderr, "opening, listing, uploading one, reading once (%d runs each, alternating) ...\n", repeat);
    auto [ourOpenRuns, liteOpenRuns] =
        MeasurePair(repeat, {"--child", "open", "ours", folder}, {"--child", "open", "sqlite", sqlitePath});
    auto [ourListRuns, liteListRuns] = MeasurePair(repeat, {"--child", "list", "ours", folder, seeded.listed},
                                                   {"--child", "list", "sqlite", sqlitePath, seeded.listed});
    const auto nth = [](int r) { return std::vector<std::string>{std::to_string(r)}; };
    auto [ourOneRuns, liteOneRuns] =
        MeasurePair(repeat, {"--child", "upload", "ours", folder, seeded.uploaded.key, seeded.uploaded.site},
                    {"--child", "upload", "sqlite", sqlitePath, seeded.uploaded.key, seeded.uploaded.site}, nth);
    auto ourOpen = ourOpenRuns.median, liteOpen = liteOpenRuns.median;
    auto ourList = ourListRuns.median, liteList = liteListRuns.median;
    auto ourOne = ourOneRuns.median, liteOne = liteOneRuns.median;
    auto readOnce = Measure(repeat, {"--child", "read", folder});

    const double ourStoreAll = ourStore["store_s"] + ourStore["close_s"];
    const double liteStoreAll = liteStore["store_s"] + liteStore["close_s"];
    std::printf("\nstore %d uploads: ours %.3f s + close %.3f s (%.3f ms a test, %.0f MB peak, %.1f MB written); "
                "SQLite %.3f s + close %.3f s (%.3f ms a test, %.0f MB peak, %.1f MB written)\n",
                storeCount, ourStore["store_s"], ourStore["close_s"], 1e3 * ourStoreAll / storeCount, ourStore["peak_mb"],
                ourStore["written_bytes"] / 1e6, liteStore["store_s"], liteStore["close_s"], 1e3 * liteStoreAll / storeCount,
                liteStore["peak_mb"], liteStore["written_bytes"] / 1e6);
    std::printf("duplicates found when %d stored tests came again: ours %.0f, SQLite %.0f\n", kDuplicatesTried,
                ourStore["duplicates"], liteStore["duplicates"]);
    std::printf("open and close, fresh process: ours %.4f s (%.1f MB peak), SQLite %.4f s (%.1f MB peak); "
                "reading every file once %.4f s (%.0f MB)\n",
                ourOpen["s"], ourOpen["peak_mb"], liteOpen["s"], liteOpen["peak_mb"], readOnce["s"], readOnce["bytes"] / 1e6);
    std::printf("open and list a %d-test job, fresh process: ours %.4f s (%.0f listed, %.1f MB peak), "
                "SQLite %.4f s (%.0f listed, %.1f MB peak)\n",
                jobTests, ourList["s"], ourList["listed"], ourList["peak_mb"], liteList["s"], liteList["listed"],
                liteList["peak_mb"]);
    std::printf("one upload of one test (open, store, close), fresh process: ours %.4f s, %.0f bytes written "
                "(%.0f by the close; %.1f MB peak); SQLite %.4f s, %.0f bytes written (%.0f by the close; %.1f MB peak)\n",
                ourOne["s"], ourOne["written_bytes"], ourOne["close_written_bytes"], ourOne["peak_mb"], liteOne["s"],
                liteOne["written_bytes"], liteOne["close_written_bytes"], liteOne["peak_mb"]);
    std::printf("\n");
    Ratio("store throughput, close included (ours / SQLite)", liteStoreAll, ourStoreAll);
    Ratio("store throughput, close left out (ours / SQLite)", liteStore["store_s"], ourStore["store_s"]);
    Ratio("open and close time (ours / SQLite)", ourOpen["s"], liteOpen["s"]);
    Ratio("open and close time (ours / reading every file once)", ourOpen["s"], readOnce["s"]);
    Ratio("open and list time (ours / SQLite)", ourList["s"], liteList["s"]);
    Ratio("one upload end to end time (ours / SQLite)", ourOne["s"], liteOne["s"]);
    if (keep.empty()) fs::remove_all(base);
    // Every run of both sides stored every test it timed, each row under a key of its own.
    const bool ok = ourStoreRuns.least["stored"] == storeCount && liteStoreRuns.least["stored"] == storeCount &&
                    ourStoreRuns.least["duplicates"] == kDuplicatesTried &&
                    liteStoreRuns.least["duplicates"] == kDuplicatesTried &&
                    ourListRuns.least["listed"] == jobTests && liteListRuns.least["listed"] == jobTests;
    if (!ok) std::fprintf(stderr, "the two sides did not do the same work: see the counts above\n");
    return ok ? 0 : 1;
}
