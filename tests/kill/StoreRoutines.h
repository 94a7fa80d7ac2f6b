// The stores the kill harness interrupts, by name. Each may prepare its folder first (run
// uninterrupted when the harness makes the folder), then runs on the open document, telling
// each store it has finished, the moment it is on disk, as one line:
//   test <job path>/<From>   a test with all its rows (or found stored already)
//   job <job path>           a job where it now stands
//   customer <name>          a customer stored
//   gone <path>              a job or a test deleted for good
//   packed                   every table packed, its memos compressed, reindexed
//   reindexed                every index file rebuilt
//   restored                 the backup extracted over the folder
//   backed up                the backup archive written anew over the old one
//   created                  the database folder "New" made inside the folder by File New
//   settings <n>             the settings file written with value n
//   synced                   the stores before it synced to the disk, as every command does
//                            before it tells the user it is done (an edit: when it returns)
// Job paths run from the root job down ("KORV/SITE A"). The check names what the harness
// asks of the folder after a kill (see kill_harness.py). A store for another part of the
// program is one more row of the table in StoreRoutines.cpp.
#pragma once
#include <span>
#include <string>

#include "KillSession.h"

struct StoreRoutine {
    const char* name;
    const char* check;  // upload, edit, pack, reindex, restore, settings, backup, new
    const char* what;
    void (*prepare)(CKillSession& session);  // may be null
    void (*run)(CKillSession& session, const ReportStore& report);
    bool alone = false;  // run only when named: too long for the runs of every routine
};

std::span<const StoreRoutine> StoreRoutines();

// Lines of the settings file the settings routine writes with value n.
inline constexpr int kSettingsLines = 400;
