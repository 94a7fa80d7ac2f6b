// What making an upload durable costs: uploads of `--tests` tests (1 and 100 by default), each
// in a fresh process, timed from the open (which builds the job tree on both sides) to the end
// of the close:
//   ours durable  the upload as it ends before it tells the user: each test stored as the
//                 tester's writer stores it (the keys it takes checked, stored unfinished with
//                 its rows, a flush), then the document's MakeDurable (the sync of every file
//                 written, the tests' own Status, and the sync of that), then the close
//   ours unsynced the same writes with each test's Status written at once and no sync: what
//                 the upload costs without the disk's promise, for scale (what it left
//                 unsynced is synced after the clock stops)
//   sqlite full   the same rows in SQLite with synchronous=FULL, one transaction a test
//   sqlite off    and with synchronous=OFF, for scale
// Into an empty folder (a fresh copy each run, under --dir, a real disk: syncs cost nothing in
// memory), or with --archive DIR into the archive doc_store_bench --keep DIR seeded (its job
// for one upload, in place: each run's tests have labels of their own, so that none is found
// stored already). The sides take turns run by run, each round starting with the next side,
// and everything written before is synced before each child starts. Each figure is the
// median of `--repeat` runs, each ratio the median of the rounds' pairs with its spread.
//
//   upload_sync_bench [--tests 1,100] [--repeat 9] [--dir /var/tmp] [--archive DIR]
//
// Run by hand; nothing here is a test.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchProcess.h"
#include "KorvStore.h"
#include "SqliteStore.h"
#include "UploadShape.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// argv: --child ENGINE MODE WHERE JOBKEY COUNT FIRST
int Child(char** argv)
{
    const std::string engine = argv[2], mode = argv[3], where = argv[4], job = argv[5];
    const int count = std::atoi(argv[6]), first = std::atoi(argv[7]);
    const auto t0 = Clock::now();
    int stored = 0;
    double seconds = 0;
    if (engine == "ours") {
        const bool durable = mode == "durable";
        CKorvStore store;
        if (!store.Open(where)) return 1;
        Report("t_open", Seconds(t0));
        store.Receive(job);
        for (int n = first; n < first + count; ++n) {
            UploadTest u = MakeUpload(job, "SITE", n);
            stored += !store.StoreAsUpload(u, durable).empty();
        }
        Report("t_store", Seconds(t0));
        if (durable && !store.MakeDurable()) return 1;
        Report("t_durable", Seconds(t0));
        if (!store.Close()) return 1;
        // Timed before the store goes: its end syncs what an unsynced run left, which the
        // unsynced figure leaves out as SQLite OFF does.
        seconds = Seconds(t0);
    } else {
        CSqliteStore store;
        if (!store.Open(where)) return 1;
        store.SetSynchronous(mode == "full" ? "FULL" : "OFF");
        // Our open builds the job tree (every job, and whether it holds tests): so does this one.
        if (store.ReadJobTree() < 0) return 1;
        for (int n = first; n < first + count; ++n) {
            UploadTest u = MakeUpload(job, "SITE", n);
            stored += !store.Store(u, false).empty();
        }
        store.Close();
        seconds = Seconds(t0);
    }
    Report("s", seconds);
    Report("stored", stored);
    return 0;
}

std::vector<int> Counts(const std::string& text)
{
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(std::atoi(part.c_str()));
    return out;
}

// The job for one upload of an archive doc_store_bench kept ("uploaded KEY SITE").
std::string ArchiveUploadJob(const std::string& archive)
{
    std::ifstream in(archive + "/seeded.txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("uploaded ", 0) == 0) return line.substr(9, line.find(' ', 9) - 9);
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 8 && !std::strcmp(argv[1], "--child")) return Child(argv);
    std::string tests = "1,100", dir = "/var/tmp", archive;
    int repeat = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--tests")) tests = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir")) dir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--archive")) archive = argv[i + 1];
    }
    const std::string work = dir + "/korv-upload-sync-" + std::to_string(::getpid());
    std::string seededFolder = work + "/seeded/", seededLite = work + "/seeded.sqlite";
    std::string job;
    if (archive.empty()) {
        fs::create_directories(seededFolder);
        if (!CKorvStore::Create(seededFolder)) return 1;
        CKorvStore ours;
        CSqliteStore lite;
        if (!ours.Open(seededFolder) || !lite.Create(seededLite)) return 1;
        const std::string root = ours.AddJob("Root", "");
        lite.AddJob("Root", "0000000");
        job = ours.AddJob("Uploads", root);
        if (lite.AddJob("Uploads", root) != job) return 1;
        if (!ours.MakeDurable()) return 1;  // at rest, as File New leaves a folder
        ours.Close();
        lite.Close();
    } else {
        seededFolder = archive + "/db/";
        seededLite = archive + "/bench.sqlite";
        job = ArchiveUploadJob(archive);
        if (job.empty()) {
            std::fprintf(stderr, "%s/seeded.txt names no job for one upload\n", archive.c_str());
            return 2;
        }
    }
    struct Side {
        const char* engine;
        const char* mode;
    };
    const Side sides[] = {{"ours", "durable"}, {"ours", "unsynced"}, {"sqlite", "full"}, {"sqlite", "off"}};
    // Labels never stored before in a kept archive: a stretch of test numbers of this run's own.
    int next = static_cast<int>(std::time(nullptr) % 10000) * 10000;
    bool ok = true;
    for (int count : Counts(tests)) {
        std::vector<ChildArgs> children;
        for (const Side& side : sides) {
            const bool ours = !std::strcmp(side.engine, "ours");
            const std::string where = archive.empty() ? work + "/run" + (ours ? "/" : ".sqlite") : ours ? seededFolder : seededLite;
            children.push_back([=, &next](int) {
                const int first = next;
                next += count;
                return std::vector<std::string>{"--child", side.engine, side.mode, where, job, std::to_string(count),
                                                std::to_string(first)};
            });
        }
        auto fresh = [&](std::size_t side) {
            // An unsynced run leaves rows past the archive's durable point, which the next open
            // would look over: a durable pass of nothing, untimed, leaves the archive as a
            // user's upload leaves it.
            if (!archive.empty() && RunChild({"--child", "ours", "durable", seededFolder, job, "0", "0"}).empty())
                std::exit(1);
            if (archive.empty()) {
                const bool ours = !std::strcmp(sides[side].engine, "ours");
                fs::remove_all(work + "/run");
                fs::remove(work + "/run.sqlite");
                // cp -a keeps the files' times, which the index files' sync marks hold: a
                // plain copy would have every index rebuilt at the open.
                const std::string copy = "cp -a '" + (ours ? seededFolder : seededLite) + "' '" + work + "/run" +
                                         (ours ? "/" : ".sqlite") + "'";
                if (std::system(copy.c_str()) != 0) std::exit(1);
            }
            ::sync();  // what was written before is not the run's
        };
        const std::vector<SideRuns> runs = RunRounds(repeat, children, fresh);
        // The last unsynced run left rows past the kept archive's durable point: left so, every
        // later open of it (the other benches') would look them over, which no user's open does.
        if (!archive.empty()) fresh(0);
        std::printf("upload of %d test(s) into %s, median of %d fresh processes, the sides in turn:\n", count,
                    archive.empty() ? "an empty folder" : archive.c_str(), repeat);
        for (std::size_t i = 0; i < std::size(sides); ++i) {
            std::printf("  %-6s %-9s %8.2f ms\n", sides[i].engine, sides[i].mode, 1e3 * MedianOf(runs[i], "s"));
            ok = ok && LeastOf(runs[i], "stored") == count;
        }
        PrintRatio("durable upload (ours durable / SQLite FULL)", RatioOfPairs(Figure(runs[0], "s"), Figure(runs[2], "s")));
        PrintRatio("unsynced upload (ours unsynced / SQLite OFF)", RatioOfPairs(Figure(runs[1], "s"), Figure(runs[3], "s")));
        PrintRatio("what the sync costs us (ours durable / ours unsynced)",
                   RatioOfPairs(Figure(runs[0], "s"), Figure(runs[1], "s")));
    }
    fs::remove_all(work);
    if (!ok) std::fprintf(stderr, "a run did not store every test\n");
    return ok ? 0 : 1;
}
