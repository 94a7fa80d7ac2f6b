// Our tables against SQLite on the same archive: a folder seeded with `--seed-jobs` jobs of
// `--job-tests` tests (and `--extra-jobs` jobs of the sizes listed), then, each in a fresh
// process (this program run again as a child):
//   store    `--store` tests as uploads of `--upload` tests, each test as the tester's writer
//            stores it (cable lookup, the check that the keys it takes are left, the test
//            stored unfinished with its rows and a flush), into three jobs whose labels sort
//            first, among and after the seeded ones, then the close:
//              durable   each upload ends with the document's MakeDurable (its rows synced,
//                        then the tests' own Status and a sync of that), as a user's does,
//                        against SQLite with synchronous=FULL, a transaction a test;
//              unsynced  each test's Status written at once and no sync, against SQLite with
//                        synchronous=OFF;
//            afterwards every stored test must be finished, and the first ones stored again
//            must be found as duplicates by both sides;
//   open     opening and closing the unchanged folder, each side reading the job tree (every
//            job, and whether it holds a test) as opening a folder does;
//   list     opening it and loading a 1,000-test job as the grid does;
//   upload   one durable upload of one test end to end (open, store, MakeDurable, close)
//            against SQLite FULL, with the bytes written;
//   read     reading every file of the folder once, sequentially: the floor.
// Each comparison runs the two sides alternately, `--repeat` rounds, each round starting with
// the other side; it prints each side's median and the ratio of each round's pair: its median,
// least and greatest. Every store run starts from a fresh copy of the seeded archive, synced
// before the child starts. Peak memory is each child's own since its exec. The run fails
// unless both sides did the same work: every test stored and finished with its rows under
// keys, the duplicates found, the job listed whole.
//
// The sizes of the published table: --seed-jobs 20, 200 and 600 of --job-tests 1000 (600,000
// tests come near the seven-digit keys' end: about 15 sub-tests a test). With --keep DIR the
// seeded archive is kept there and used again by a later run of the same sizes.
//
//   doc_store_bench [--seed-jobs 20] [--job-tests 1000] [--extra-jobs 1000,10000] [--store 2000]
//                   [--upload 100] [--repeat 9] [--tasks store,open,list,upload,read]
//                   [--store-sides durable,unsynced] [--keep DIR]
//
// Run by hand; nothing here is a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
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

// --- the two sides ----------------------------------------------------------------------------

// SQLite through the same calls as our store.
class CSqliteSide {
public:
    explicit CSqliteSide(const std::string& mode) : m_sync(mode == "full" ? "FULL" : "OFF") {}
    // Our open builds the job tree (every job, and whether it holds tests): so does this one.
    bool Open(const std::string& path)
    {
        if (!m_store.Open(path)) return false;
        m_store.SetSynchronous(m_sync);
        return m_store.ReadJobTree() >= 0;
    }
    void Close() { m_store.Close(); }
    void Receive(const std::string&) {}
    // Each test is its own transaction: with FULL it is on the disk when it returns.
    std::string Store(UploadTest& u) { return m_store.Store(u, false); }
    bool EndUpload() { return true; }
    ListedJob ListJob(const std::string& jobKey) { return m_store.ListJob(jobKey); }
    int FinishedTests(const std::string& jobKey) { return m_store.FinishedTests(jobKey); }

private:
    std::string m_sync;
    CSqliteStore m_store;
};

class CKorvSide {
public:
    explicit CKorvSide(const std::string& mode) : m_durable(mode == "durable") {}
    bool Open(const std::string& folder) { return m_store.Open(folder); }
    void Close() { m_store.Close(); }
    void Receive(const std::string& jobKey) { m_store.Receive(jobKey); }
    std::string Store(UploadTest& u) { return m_store.StoreAsUpload(u, m_durable); }
    // A durable upload is done once MakeDurable returns.
    bool EndUpload() { return !m_durable || m_store.MakeDurable(); }
    ListedJob ListJob(const std::string& jobKey) { return m_store.ListJob(jobKey); }
    int FinishedTests(const std::string& jobKey) { return m_store.FinishedTests(jobKey); }

private:
    bool m_durable;
    CKorvStore m_store;
};

// --- the children ---------------------------------------------------------------------------

// Stores `count` tests into the targets, a third each, as uploads of `perUpload` tests, then
// closes; then, untimed, counts the finished tests and stores the first tests of the first
// target again, reporting how many were found as duplicates.
template <typename Side>
int StoreTask(Side& side, int count, int perUpload, const std::vector<Target>& targets, const std::string& where)
{
    const std::uint64_t writtenBefore = BytesPassedToWrite();
    const auto t0 = Clock::now();
    if (!side.Open(where)) return 1;
    int stored = 0;
    const int block = (count + static_cast<int>(targets.size()) - 1) / static_cast<int>(targets.size());
    for (int i = 0; i < count; ++i) {
        const std::size_t t = static_cast<std::size_t>(i / block);
        const int n = i % block;
        if (n % perUpload == 0) side.Receive(targets[t].key);
        UploadTest u = MakeUpload(targets[t].key, targets[t].site, n);
        stored += !side.Store(u).empty();
        const bool lastOfUpload = (n + 1) % perUpload == 0 || n + 1 == block || i + 1 == count;
        if (lastOfUpload && !side.EndUpload()) return 1;
    }
    const double storing = Seconds(t0);
    const auto t1 = Clock::now();
    side.Close();
    const double closing = Seconds(t1);
    const double written = static_cast<double>(BytesPassedToWrite() - writtenBefore);
    const double peak = PeakResidentMb();

    int duplicates = 0, finished = 0;
    if (!side.Open(where)) return 1;
    for (const Target& t : targets) finished += side.FinishedTests(t.key);
    side.Receive(targets[0].key);
    for (int n = 0; n < kDuplicatesTried; ++n) {
        UploadTest u = MakeUpload(targets[0].key, targets[0].site, n);
        duplicates += side.Store(u).empty();
    }
    side.EndUpload();
    side.Close();
    Report("store_s", storing);
    Report("close_s", closing);
    Report("all_s", storing + closing);
    Report("stored", stored);
    Report("finished", finished);
    Report("written_bytes", written);
    Report("peak_mb", peak);
    Report("duplicates", duplicates);
    return 0;
}

template <typename Side>
int OpenCloseTask(Side& side, const std::string& where)
{
    const auto t0 = Clock::now();
    if (!side.Open(where)) return 1;
    side.Close();
    Report("s", Seconds(t0));
    Report("peak_mb", PeakResidentMb());
    return 0;
}

template <typename Side>
int ListTask(Side& side, const std::string& where, const std::string& jobKey)
{
    const auto t0 = Clock::now();
    if (!side.Open(where)) return 1;
    const ListedJob listed = side.ListJob(jobKey);
    const double s = Seconds(t0);
    side.Close();
    Report("s", s);
    Report("listed", listed.rows);
    Report("key_order", listed.keyOrder);
    Report("length_tenths", static_cast<double>(listed.lengthTenths));
    Report("peak_mb", PeakResidentMb());
    return 0;
}

template <typename Side>
int UploadOneTask(Side& side, const std::string& where, const Target& target, int n)
{
    const std::uint64_t before = BytesPassedToWrite();
    const auto t0 = Clock::now();
    if (!side.Open(where)) return 1;
    side.Receive(target.key);
    UploadTest u = MakeUpload(target.key, target.site, n);
    const bool stored = !side.Store(u).empty() && side.EndUpload();
    const std::uint64_t beforeClose = BytesPassedToWrite();
    side.Close();
    const double s = Seconds(t0);
    const std::uint64_t after = BytesPassedToWrite();
    Report("s", s);
    Report("stored", stored);
    Report("written_bytes", static_cast<double>(after - before));
    Report("close_written_bytes", static_cast<double>(after - beforeClose));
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

// argv: --child TASK ENGINE MODE WHERE [task arguments], or --child read FOLDER
int RunChildTask(int argc, char** argv)
{
    if (argc < 4) return 2;
    const std::string task = argv[2];
    if (task == "read") return ReadOnceTask(argv[3]);
    if (argc < 6) return 2;
    const std::string engine = argv[3], mode = argv[4], where = argv[5];
    auto run = [&](auto& side) -> int {
        if (task == "open") return OpenCloseTask(side, where);
        if (task == "list" && argc == 7) return ListTask(side, where, argv[6]);
        if (task == "upload" && argc == 9) return UploadOneTask(side, where, Target{argv[6], argv[7]}, std::atoi(argv[8]));
        if (task == "store" && argc >= 10) {
            std::vector<Target> targets;
            for (int i = 8; i + 1 < argc; i += 2) targets.push_back({argv[i], argv[i + 1]});
            return StoreTask(side, std::atoi(argv[6]), std::atoi(argv[7]), targets, where);
        }
        return 2;
    };
    if (engine == "ours") {
        CKorvSide side(mode);
        return run(side);
    }
    CSqliteSide side(mode);
    return run(side);
}

// --- the parent -------------------------------------------------------------------------------

struct Seeded {
    std::vector<Target> targets;  // the stored jobs, early, middle and last in From/To order
    std::string listed;           // a seeded job of `jobTests` tests
    Target uploaded;              // the job one upload goes to
    std::vector<std::pair<int, std::string>> extra;  // the extra jobs: size, key
};

long long FolderBytes(const std::string& folder)
{
    long long bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) bytes += static_cast<long long>(entry.file_size());
    return bytes;
}

// The same jobs and tests in both: our folder through the document's writers, one flush at
// the end (a bulk load); SQLite in one transaction. Job keys come out alike in both.
Seeded Seed(const std::string& folder, const std::string& sqlitePath, int seedJobs, int jobTests,
            const std::vector<int>& extraJobs)
{
    Seeded s;
    std::mt19937 rng(20240305);
    std::vector<std::string> sites;
    for (std::size_t j = 0; j < static_cast<std::size_t>(seedJobs) + extraJobs.size(); ++j) sites.push_back(SeededSite(rng));

    if (!CKorvStore::Create(folder)) std::exit(1);
    CKorvStore ours;
    if (!ours.Open(folder)) std::exit(1);
    CSqliteStore lite;
    if (!lite.Create(sqlitePath)) std::exit(1);
    lite.Begin();
    const std::string root = ours.AddJob("Root", "");
    lite.AddJob("Root", "0000000");
    const auto t0 = Clock::now();
    auto seedJob = [&](const std::string& name, const std::string& site, int tests) {
        const std::string key = ours.AddJob(name, root);
        if (lite.AddJob(name, root) != key) std::exit(3);
        ours.Receive(key);
        for (int n = 0; n < tests; ++n) {
            UploadTest a = MakeUpload(key, site, n), b = a;
            ours.Store(a, false);
            lite.Store(b, true);
        }
        return key;
    };
    for (int j = 0; j < seedJobs; ++j) {
        const std::string key = seedJob("Building " + std::to_string(j + 1), sites[static_cast<std::size_t>(j)], jobTests);
        if (j == seedJobs / 2) s.listed = key;
        if ((j + 1) % 10 == 0) std::fprintf(stderr, "  seeded %d jobs (%.0f s)\n", j + 1, Seconds(t0));
    }
    for (std::size_t e = 0; e < extraJobs.size(); ++e) {
        const std::string name = "Site of " + std::to_string(extraJobs[e]);
        s.extra.emplace_back(extraJobs[e], seedJob(name, sites[static_cast<std::size_t>(seedJobs) + e], extraJobs[e]));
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
    if (!ours.MakeDurable()) std::exit(1);
    ours.Close();
    return s;
}

// What a kept archive was seeded with and where its jobs are, so a later run can use it again.
std::string SeedDescription(int seedJobs, int jobTests, const std::vector<int>& extraJobs)
{
    std::string text = "seed " + std::to_string(seedJobs) + " " + std::to_string(jobTests);
    for (int e : extraJobs) text += " " + std::to_string(e);
    return text;
}

void WriteSeeded(const fs::path& file, const std::string& description, const Seeded& s)
{
    std::ofstream out(file);
    out << description << "\n";
    for (const Target& t : s.targets) out << "target " << t.key << " " << t.site << "\n";
    out << "listed " << s.listed << "\n";
    out << "uploaded " << s.uploaded.key << " " << s.uploaded.site << "\n";
    for (const auto& [size, key] : s.extra) out << "extra " << size << " " << key << "\n";
}

bool ReadSeeded(const fs::path& file, const std::string& description, Seeded& s)
{
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != description) return false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "target") {
            Target t;
            words >> t.key >> t.site;
            s.targets.push_back(t);
        } else if (what == "listed") {
            words >> s.listed;
        } else if (what == "uploaded") {
            words >> s.uploaded.key >> s.uploaded.site;
        } else if (what == "extra") {
            std::pair<int, std::string> e;
            words >> e.first >> e.second;
            s.extra.push_back(e);
        }
    }
    return s.targets.size() == kStoredSites.size() && !s.listed.empty() && !s.uploaded.key.empty();
}

std::vector<int> CommaList(const std::string& text)
{
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(std::atoi(part.c_str()));
    return out;
}

bool Listed(const std::string& list, const std::string& item)
{
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, ',');)
        if (part == item) return true;
    return false;
}

// A copy that keeps the files' times: the index files' sync marks name the table's time, and a
// copy with a new one would be rebuilt at its open, inside the timed run.
void CopyKeepingTime(const fs::path& from, const fs::path& to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::last_write_time(to, fs::last_write_time(from));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return RunChildTask(argc, argv);

    int seedJobs = 20, jobTests = 1000, storeCount = 2000, perUpload = 100, repeat = 9;
    std::string keep, extraText, tasks = "store,open,list,upload,read", storeSides = "durable,unsynced";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seed-jobs")) seedJobs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--job-tests")) jobTests = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--extra-jobs")) extraText = argv[i + 1];
        else if (!std::strcmp(argv[i], "--store")) storeCount = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--upload")) perUpload = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--tasks")) tasks = argv[i + 1];
        else if (!std::strcmp(argv[i], "--store-sides")) storeSides = argv[i + 1];
        else if (!std::strcmp(argv[i], "--keep")) keep = argv[i + 1];
    }
    const std::vector<int> extraJobs = CommaList(extraText);
    const fs::path base = keep.empty() ? fs::temp_directory_path() / ("korv-bench-" + std::to_string(::getpid())) : fs::path(keep);
    const std::string folder = (base / "db").string() + "/";
    const std::string sqlitePath = (base / "bench.sqlite").string();
    const std::string description = SeedDescription(seedJobs, jobTests, extraJobs);

    Seeded seeded;
    if (keep.empty() || !ReadSeeded(base / "seeded.txt", description, seeded)) {
        seeded = {};
        fs::remove_all(base);
        fs::create_directories(folder);
        std::fprintf(stderr, "seeding %d jobs of %d tests (%d rows each) ...\n", seedJobs, jobTests,
                     2 + kSubTestsPerTest + kResultsPerTest);
        seeded = Seed(folder, sqlitePath, seedJobs, jobTests, extraJobs);
        if (!keep.empty()) WriteSeeded(base / "seeded.txt", description, seeded);
    } else {
        std::fprintf(stderr, "using the archive seeded in %s\n", base.c_str());
    }
    int archiveTests = seedJobs * jobTests;
    for (int e : extraJobs) archiveTests += e;
    std::printf("archive: %d tests; our folder %.0f MB, SQLite file %.0f MB\n", archiveTests, FolderBytes(folder) / 1e6,
                fs::file_size(sqlitePath) / 1e6);
    for (const auto& [size, key] : seeded.extra) std::printf("job %s holds %d tests\n", key.c_str(), size);
    bool ok = true;
    // Every child starts with nothing of the run before it waiting to be written.
    const auto settle = [](std::size_t) { ::sync(); };

    if (Listed(tasks, "store")) {
        std::vector<std::string> targetArgs = {std::to_string(storeCount), std::to_string(perUpload)};
        for (const Target& t : seeded.targets) {
            targetArgs.push_back(t.key);
            targetArgs.push_back(t.site);
        }
        // Each store run starts from the seeded archive, in a fresh copy made untimed.
        const std::string storeFolder = (base / "store-db").string() + "/";
        const std::string storeSqlite = (base / "store.sqlite").string();
        auto storeArgs = [&](const char* engine, const char* mode) {
            std::vector<std::string> args = {"--child", "store", engine, mode, std::strcmp(engine, "ours") == 0 ? storeFolder : storeSqlite};
            args.insert(args.end(), targetArgs.begin(), targetArgs.end());
            return Fixed(args);
        };
        struct Pair {
            const char* name;     // the sides' own names
            const char* ours;     // our mode
            const char* lite;     // SQLite's mode
            const char* what;     // what the ratio says
        };
        const Pair pairs[] = {
            {"durable", "durable", "full", "durable uploads (ours durable / SQLite FULL)"},
            {"unsynced", "unsynced", "off", "unsynced uploads (ours unsynced / SQLite OFF)"}};
        for (const Pair& pair : pairs) {
            if (!Listed(storeSides, pair.name)) continue;
            std::fprintf(stderr, "storing %d tests as %s uploads of %d (%d rounds, alternating) ...\n", storeCount,
                         pair.name, perUpload, repeat);
            auto fresh = [&](std::size_t side) {
                if (side == 0) {
                    fs::remove_all(storeFolder);
                    fs::create_directories(storeFolder);
                    for (const auto& entry : fs::directory_iterator(folder))
                        CopyKeepingTime(entry.path(), fs::path(storeFolder) / entry.path().filename());
                } else {
                    CopyKeepingTime(sqlitePath, storeSqlite);
                }
                ::sync();
            };
            const auto runs = RunRounds(repeat, {storeArgs("ours", pair.ours), storeArgs("sqlite", pair.lite)}, fresh);
            fs::remove_all(storeFolder);
            fs::remove(storeSqlite);
            const SideRuns &ours = runs[0], &lite = runs[1];
            auto msPerTest = [&](const SideRuns& r) { return 1e3 * MedianOf(r, "all_s") / storeCount; };
            std::printf("store %d tests as %s uploads of %d, close included: ours %.3f ms a test (%.0f MB peak, %.1f MB "
                        "written), SQLite %s %.3f ms a test (%.0f MB peak, %.1f MB written); duplicates found when %d "
                        "came again: ours %.0f, SQLite %.0f\n",
                        storeCount, pair.name, perUpload, msPerTest(ours), MedianOf(ours, "peak_mb"),
                        MedianOf(ours, "written_bytes") / 1e6, pair.lite, msPerTest(lite), MedianOf(lite, "peak_mb"),
                        MedianOf(lite, "written_bytes") / 1e6, kDuplicatesTried, MedianOf(ours, "duplicates"),
                        MedianOf(lite, "duplicates"));
            PrintRatio(std::string("store throughput, ") + pair.what,
                       RatioOfPairs(Figure(lite, "all_s"), Figure(ours, "all_s")));
            for (const SideRuns* side : {&ours, &lite})
                ok = ok && LeastOf(*side, "stored") == storeCount && LeastOf(*side, "finished") == storeCount &&
                     LeastOf(*side, "duplicates") == kDuplicatesTried;
        }
    }
    if (Listed(tasks, "open")) {
        std::fprintf(stderr, "opening and closing (%d rounds) ...\n", repeat);
        const auto runs = RunRounds(repeat, {Fixed({"--child", "open", "ours", "durable", folder}),
                                             Fixed({"--child", "open", "sqlite", "full", sqlitePath})}, settle);
        std::printf("open and close, fresh process: ours %.4f s (%.1f MB peak), SQLite %.4f s (%.1f MB peak)\n",
                    MedianOf(runs[0], "s"), MedianOf(runs[0], "peak_mb"), MedianOf(runs[1], "s"),
                    MedianOf(runs[1], "peak_mb"));
        PrintRatio("open and close time (ours / SQLite)", RatioOfPairs(Figure(runs[0], "s"), Figure(runs[1], "s")));
    }
    if (Listed(tasks, "list")) {
        std::fprintf(stderr, "opening and listing a %d-test job (%d rounds) ...\n", jobTests, repeat);
        const auto runs = RunRounds(repeat, {Fixed({"--child", "list", "ours", "durable", folder, seeded.listed}),
                                             Fixed({"--child", "list", "sqlite", "full", sqlitePath, seeded.listed})},
                                    settle);
        std::printf("open and list a %d-test job, fresh process: ours %.4f s (%.1f MB peak), SQLite %.4f s (%.1f MB "
                    "peak)\n",
                    jobTests, MedianOf(runs[0], "s"), MedianOf(runs[0], "peak_mb"), MedianOf(runs[1], "s"),
                    MedianOf(runs[1], "peak_mb"));
        PrintRatio("open and list time (ours / SQLite)", RatioOfPairs(Figure(runs[0], "s"), Figure(runs[1], "s")));
        // The same rows in the same order with the same lengths on both sides, every run.
        for (const char* figure : {"listed", "key_order", "length_tenths"})
            for (const SideRuns* side : {&runs[0], &runs[1]})
                for (double value : Figure(*side, figure)) ok = ok && value == Figure(runs[0], figure).front();
        ok = ok && LeastOf(runs[0], "listed") == jobTests;
    }
    if (Listed(tasks, "upload")) {
        std::fprintf(stderr, "one durable upload of one test (%d rounds) ...\n", repeat);
        // Into the seeded archive itself, a test with labels of its own each round and each run
        // of the benchmark, so that neither side finds it stored already.
        const int first = static_cast<int>(std::time(nullptr) % 100000) * 100;
        auto upload = [&](const char* engine, const char* mode, const std::string& where) -> ChildArgs {
            return [=, &seeded](int round) {
                return std::vector<std::string>{"--child", "upload", engine, mode, where, seeded.uploaded.key,
                                                seeded.uploaded.site, std::to_string(first + round)};
            };
        };
        const auto runs = RunRounds(repeat, {upload("ours", "durable", folder), upload("sqlite", "full", sqlitePath)}, settle);
        std::printf("one durable upload of one test (open, store, sync, close), fresh process: ours %.4f s, %.0f bytes "
                    "written (%.0f by the close; %.1f MB peak); SQLite FULL %.4f s, %.0f bytes written (%.0f by the "
                    "close; %.1f MB peak)\n",
                    MedianOf(runs[0], "s"), MedianOf(runs[0], "written_bytes"), MedianOf(runs[0], "close_written_bytes"),
                    MedianOf(runs[0], "peak_mb"), MedianOf(runs[1], "s"), MedianOf(runs[1], "written_bytes"),
                    MedianOf(runs[1], "close_written_bytes"), MedianOf(runs[1], "peak_mb"));
        PrintRatio("one durable upload end to end time (ours / SQLite FULL)",
                   RatioOfPairs(Figure(runs[0], "s"), Figure(runs[1], "s")));
        ok = ok && LeastOf(runs[0], "stored") == 1 && LeastOf(runs[1], "stored") == 1;
    }
    if (Listed(tasks, "read")) {
        const auto runs = RunRounds(repeat, {Fixed({"--child", "read", folder})}, settle);
        std::printf("reading every file once: %.4f s (%.0f MB)\n", MedianOf(runs[0], "s"), MedianOf(runs[0], "bytes") / 1e6);
    }
    if (keep.empty()) fs::remove_all(base);
    if (!ok) std::fprintf(stderr, "the two sides did not do the same work: see the counts above\n");
    return ok ? 0 : 1;
}
