// What making an upload durable costs: uploads of `--tests` tests (1 and 100 by default) into a
// seeded folder, each in a fresh process on a fresh copy of the folder, timed from the open to
// the end of the close:
//   ours durable  the upload as it ends before it tells the user: each test stored as the
//                 tester's writer stores it (unfinished, its rows, a flush), then the document's
//                 MakeDurable (the sync of every file written, the tests' own Status, and the
//                 sync of that), then the close
//   ours unsynced the same writes with each test's Status written at once and no sync: what
//                 the upload costs without the disk's promise, for scale
//   sqlite full   the same rows in SQLite with synchronous=FULL, one transaction a test
//   sqlite off    and with synchronous=OFF, for scale
// Each figure is the median of `--repeat` runs; the sides take turns run by run (each round
// starting with the next side), so that a change in the machine's load falls on all of them.
// The folders live under --dir (a real disk: syncs cost nothing in memory).
//
//   upload_sync_bench [--tests 1,100] [--repeat 7] [--dir /var/tmp]
//
// Run by hand on a quiet machine; nothing here is a test.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// argv: --child ENGINE MODE WHERE JOBKEY COUNT
int Child(char** argv)
{
    const std::string engine = argv[2], mode = argv[3], where = argv[4], job = argv[5];
    const int count = std::atoi(argv[6]);
    const auto t0 = Clock::now();
    if (engine == "ours") {
        const bool durable = mode == "durable";
        CKorvStore store;
        if (!store.Open(where)) return 1;
        store.Receive(job);
        for (int n = 0; n < count; ++n) {
            UploadTest u = MakeUpload(job, "SITE", n);
            if (store.StoreAsUpload(u, durable).empty()) return 1;
        }
        if (durable && !store.Doc().MakeDurable()) return 1;
        if (!store.Close()) return 1;
    } else {
        CSqliteStore store;
        if (!store.Open(where)) return 1;
        store.SetSynchronous(mode == "full" ? "FULL" : "OFF");
        for (int n = 0; n < count; ++n) {
            UploadTest u = MakeUpload(job, "SITE", n);
            if (store.Store(u, false).empty()) return 1;
        }
        store.Close();
    }
    Report("s", Seconds(t0));
    return 0;
}

std::vector<int> Counts(const std::string& text)
{
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(std::atoi(part.c_str()));
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && !std::strcmp(argv[1], "--child")) return Child(argv);
    std::string tests = "1,100", dir = "/var/tmp";
    int repeat = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--tests")) tests = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir")) dir = argv[i + 1];
    }
    const std::string work = dir + "/korv-upload-sync-" + std::to_string(::getpid());
    const std::string seededFolder = work + "/seeded/", seededLite = work + "/seeded.sqlite";
    fs::create_directories(seededFolder);
    std::string job;
    {
        if (!CKorvStore::Create(seededFolder)) return 1;
        CKorvStore ours;
        CSqliteStore lite;
        if (!ours.Open(seededFolder) || !lite.Create(seededLite)) return 1;
        const std::string root = ours.AddJob("Root", "");
        lite.AddJob("Root", "0000000");
        job = ours.AddJob("Uploads", root);
        if (lite.AddJob("Uploads", root) != job) return 1;
        if (!ours.Doc().MakeDurable()) return 1;  // at rest, as File New leaves a folder
        ours.Close();
        lite.Close();
    }
    struct Side {
        const char* engine;
        const char* mode;
    } sides[] = {{"ours", "durable"}, {"ours", "unsynced"}, {"sqlite", "full"}, {"sqlite", "off"}};
    constexpr int kSides = sizeof sides / sizeof sides[0];
    for (int count : Counts(tests)) {
        std::map<std::string, std::vector<double>> runs;
        for (int r = 0; r < repeat; ++r) {
            for (int turn = 0; turn < kSides; ++turn) {
                const Side& side = sides[(r + turn) % kSides];
                const bool ours = !std::strcmp(side.engine, "ours");
                const std::string where = work + "/run" + (ours ? "/" : ".sqlite");
                fs::remove_all(work + "/run");
                fs::remove(work + "/run.sqlite");
                // cp -a keeps the files' times, which the index files' sync marks hold: a
                // plain copy would have every index rebuilt at the open.
                const std::string copy = "cp -a '" + (ours ? seededFolder : seededLite) + "' '" + where + "'";
                if (std::system(copy.c_str()) != 0) return 1;
                ::sync();  // the copy's own writes are not the run's
                auto figures = RunChild({"--child", side.engine, side.mode, where, job, std::to_string(count)});
                if (figures.empty()) return 1;
                runs[std::string(side.engine) + " " + side.mode].push_back(figures["s"]);
            }
        }
        std::map<std::string, double> median;
        for (const auto& [name, times] : runs) median[name] = Median(times);
        std::printf("upload of %d test(s), median of %d fresh processes, the sides in turn:\n", count, repeat);
        for (const auto& [name, s] : median) std::printf("  %-14s %8.2f ms\n", name.c_str(), s * 1000);
        std::printf("  ours durable / ours unsynced %.2f; ours durable / sqlite full %.2f\n",
                    median["ours durable"] / median["ours unsynced"], median["ours durable"] / median["sqlite full"]);
    }
    fs::remove_all(work);
    return 0;
}
