// korv_killdriver: the process the kill harness (kill_harness.py) kills. Built from the core
// libraries with the test seams in place of the windows, it makes a database folder, stores
// into it by a named routine, and prints it in a form two stores of the same uploads share.
//
//   korv_killdriver create DIR [ROUTINE]       the ten tables, the root job and the wastebasket,
//                                              then what the routine needs before it runs
//   korv_killdriver store DIR ROUTINE [FD]     runs the routine; each store it finished is
//                                              written to file descriptor FD as a line, the
//                                              moment it is on disk (see StoreRoutines.h)
//   korv_killdriver dump DIR                   opens the folder as korv does (so what a killed
//                                              write left is cleaned), prints DumpFolder
//   korv_killdriver open DIR                   opens and closes it so, printing nothing
//   korv_killdriver routines                   the routines: name, check, what it does, and
//                                              "alone" for one that "all" leaves out
//
// Exit status 0, 1 when the folder does not open or a write was reported to the user, 2 for
// a wrong command line. The error list goes to standard error.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FolderDump.h"
#include "KillSession.h"
#include "StoreRoutines.h"
#include "database/TableFactory.h"

namespace {

const StoreRoutine* Find(const std::string& name)
{
    for (const StoreRoutine& r : StoreRoutines())
        if (name == r.name) return &r;
    std::fprintf(stderr, "korv_killdriver: no store routine %s\n", name.c_str());
    return nullptr;
}

int Create(const std::string& folder, const std::string& routineName)
{
    const StoreRoutine* routine = routineName.empty() ? nullptr : Find(routineName);
    if (!routineName.empty() && !routine) return 2;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    CKillSession session(folder);
    if (CreateEmptyTables(session.Folder()) != 0 || !session.Open()) return 1;
    const std::string root = session.AddJob("0000000", "KORV", "R");
    const bool made = !root.empty() && !session.AddJob(root, "Wastebasket", "T").empty();
    // A folder at rest: everything on the disk, its durable point recorded.
    if (!made || !session.doc.Durability().MakeDurable() || !session.doc.CloseTables()) return 1;
    if (routine && routine->prepare) {
        CKillSession prepared(folder);
        if (!prepared.Open()) return 1;
        routine->prepare(prepared);
        if (!prepared.doc.Durability().MakeDurable() || !prepared.doc.CloseTables() || !prepared.Quiet()) return 1;
    }
    return session.Quiet() ? 0 : 1;
}

int Store(const std::string& folder, const std::string& name, int reportFd)
{
    const StoreRoutine* routine = Find(name);
    if (!routine) return 2;
    CKillSession session(folder);
    if (!session.Open() || session.rootKey.empty()) return 1;
    routine->run(session, [reportFd](const std::string& store) {
        if (reportFd < 0) return;
        const std::string line = store + "\n";
        // One write, so that a kill never leaves half a line on the pipe.
        [[maybe_unused]] ssize_t n = ::write(reportFd, line.data(), line.size());
    });
    // A restore leaves the tables closed, as the command does before it reopens them.
    session.doc.CloseTables();
    return session.Quiet() ? 0 : 1;
}

int Open(const std::string& folder, bool dump)
{
    CKillSession session(folder);
    if (!session.Open()) return 1;
    if (dump) {
        const std::string text = DumpFolder(session.doc);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return session.doc.CloseTables() ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: korv_killdriver create DIR [ROUTINE] | store DIR ROUTINE [FD] | dump DIR | open DIR | "
                         "routines\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "routines" && argc == 2) {
        for (const StoreRoutine& r : StoreRoutines())
            std::printf("%s\t%s\t%s\t%s\n", r.name, r.check, r.what, r.alone ? "alone" : "");
        return 0;
    }
    if (command == "create" && (argc == 3 || argc == 4)) return Create(argv[2], argc == 4 ? argv[3] : "");
    if (command == "store" && (argc == 4 || argc == 5)) return Store(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : -1);
    if (command == "dump" && argc == 3) return Open(argv[2], true);
    if (command == "open" && argc == 3) return Open(argv[2], false);
    return Usage();
}
