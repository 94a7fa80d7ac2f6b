// What reaches the disk, and in what order. Every rule korv keeps so that a power cut never takes
// back work it has called done, nor leaves rows that point at what the disk lost, is kept here:
// the engine, the document, the backup, the restore and File New ask this unit, and none of
// them orders a sync of its own.
//
// When a command of the user's is done (on the disk before it says so) is the document's to
// decide, through this unit: docs/done-points.md. What a durable point proves:
// docs/durable-point.md.
//
// Terms: a change is on the disk once the file's data is synced and, for a name made, renamed,
// linked or removed, once its folder is synced too. Until then a power cut may keep each write
// whole, in part (sector by sector) or not at all, in any order. The engine runs on one thread,
// and so does this unit.
//
//  1. The list. Every file written (NoteWritten) and every folder whose names changed
//     (NoteNamed) since its last sync is listed. An entry leaves the list only when its sync
//     succeeded. An entry whose sync failed is told by the pass that failed, and stays listed
//     for the next pass to sync again, which then lets it go without a word: after a failed
//     sync the system may have dropped the pages it could not write, so what was written
//     before it is not promised (the held changes that vouched for it are never made, rule 3),
//     but a later command's own writes are, once that pass has synced them. The
//     list belongs to the database folder open: a folder opened lets go of what is listed
//     outside it (LetGoOutside), so that no command of one folder syncs, or fails for, the
//     files of another (a drive pulled out).
//  2. The order. One pass syncs the listed files in the order the layer that knows the tables
//     hands over (SetSyncOrder; docs/table-set.md): a table's rows before the table whose rows
//     own them (results and sub-tests before tests, tests before jobs), a memo file before its
//     table, index files with their table; then the folders. The files of one place (a table
//     and its index files) have no order among themselves: their writeback is started
//     together (sync_file_range) before each is synced, and a place is synced before the next
//     one's writeback starts. A cut in the middle of a pass leaves rows whose owner the disk
//     lost, never an owner whose rows it lost. A file's data is synced with its size
//     (fdatasync), not its times: a table whose time a cut took back has its index files built
//     anew at the next open.
//  3. Held changes. A change that vouches for other writes (a stored test's own Status: until
//     then it reads "E", unfinished) is held (Hold) and made only after a pass that synced
//     every listed file but those of the table it writes (its memo file is synced): the rows
//     the test owns, the cable it names, and in the order of rule 2 the owners after it. A
//     pass then syncs that table and its index files once, with the held changes in them
//     (MakeDurable). A cut between may leave a job without tests of the command that the
//     disk lost: tests never told done, as when their rows were synced and their Status was
//     not (the open takes out such a test, rule 6). A pass that fails before them lets every
//     held change go unmade: after a failed sync what they vouch for is never promised again
//     (rule 1). Each held change is tried: one that fails stays held and is tried again at
//     each later MakeDurable, never stops the others, and is told once: a later MakeDurable
//     does not fail for it.
//  4. Files replaced whole. A file that takes the place of another (pack, reindex, the memo file
//     of a new table, the settings file, the backup archive) is written beside it, complete
//     and synced once before it is renamed over the old one, and the folder is synced after
//     the rename (PutInPlace, ReplaceFile). A new folder's parent is synced once the folder is
//     made (MakeFolders: File New).
//  5. Renames that must land together (memo compress: the memo file and its table; restore:
//     every file of the archive) follow a rename plan (RenamePlan.h, one format for both): the
//     new files and the links that keep the old ones are on the disk before the plan, the plan
//     is on the disk before the first rename, and the folders are synced after the last. A
//     plan left by a cut is finished at the next open, or undone, only where the files in
//     place prove which (each one's size and checksum); otherwise every file is kept and the
//     open tells so.
//  6. The durable point. After each MakeDurable of a database folder, the rows of each table as
//     that pass synced them are recorded in the folder's point file, and before the first
//     change after it a mark says that korv is writing past them (DurablePoint.h): one sector
//     rewritten in place and synced, each time with nothing but its data. The open removes
//     rows past the point only where the mark and the rows under it prove that they are
//     korv's own cut write (docs/durable-point.md). Whatever replaces tables wholesale (a
//     restore, File New) forgets the point first (ForgetPoint).
#pragma once
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/Result.h"

namespace durability {

// --- the list (rules 1 and 2) -------------------------------------------------------------------
// `path`'s data changed (a write, a truncation, its creation).
void NoteWritten(const std::string& path);
// `folder` (ending in "/") gained, lost or renamed an entry.
void NoteNamed(const std::string& folder);
// The file at `path` was synced by its owner through its own descriptor.
void NoteSynced(const std::string& path);
// Rule 2's order: places of file names (no folder, letter case aside) in the order a pass syncs
// them; the files of one place have no order among themselves. A file not named goes before
// them, in the order of its path; a file written beside a named one under its name and a
// suffix (TempNameBeside) goes with it.
void SetSyncOrder(const std::vector<std::vector<std::string>>& places);
// Syncs everything listed, in the order of rule 2; every entry is tried. The first failure,
// naming the file.
[[nodiscard]] Status SyncListed();
// The folder (ending in "/") is opened: every file and folder listed outside it leaves the
// list, synced or not, and its failed syncs are not told again.
void LetGoOutside(const std::string& folder);

// --- held changes (rule 3) --------------------------------------------------------------------
// Held for `owner`: a change to the file at `writes`, to be made by the next MakeDurable once
// every listed file but those of its table is synced. The change answers its failure, which
// MakeDurable tells the first time only; a change with nothing left to make answers success.
void Hold(const void* owner, const std::string& writes, std::function<Status()> change);
// The owner's held changes are dropped: they stay unmade (the tables they write were closed).
void DropHeld(const void* owner);
// `flush` (writing what memory holds) and a pass over the list: with changes held, a pass over
// all but the tables they write, then the held changes, `flush` and a pass over the rest. The
// held changes are made only after their pass succeeded, and are let go unmade when it failed;
// each is tried, and one that fails stays held. The first failure, but that of a held change
// told before.
[[nodiscard]] Status MakeDurable(const std::function<Status()>& flush);
// Whether anything is listed or held: what MakeDurable would have to do.
bool Pending();

// --- files replaced whole, folders (rule 4) ----------------------------------------------------
// A fresh name beside `path` for a file that will be renamed over it: `path` + ".tmp" + the
// process id + "-" + a counter.
std::string TempNameBeside(const std::string& path);
// Syncs the file at `temp` (unless its writer has synced it after its last write), renames it
// over `target`, removes other spellings of `target`'s name (one remains) unless told to keep
// them, then syncs the folder. A failure before the rename removes `temp`: the old file
// stays, and nothing is left beside it.
enum class OtherSpellings { Remove, Keep };
enum class TempSynced { No, Yes };
[[nodiscard]] Status PutInPlace(const std::string& temp, const std::string& target,
                                OtherSpellings others = OtherSpellings::Remove, TempSynced written = TempSynced::No);
// Writes `bytes` to a new file beside `path` and puts it in place: the old file stays whole
// until the new one is complete and synced.
[[nodiscard]] Status ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode = 0666);
// Syncs one file by its path; one that is gone is no error.
[[nodiscard]] Status SyncFile(const std::string& path);
// Syncs the folder's names; `folder` ends in "/". A folder that is gone is no error.
[[nodiscard]] Status SyncFolder(const std::string& folder);
// Makes `folder` and every missing folder above it, syncing the parent of each one made.
[[nodiscard]] Status MakeFolders(const std::string& folder);
// Gives the file at `from` a second name `to` (a hard link): a file kept for an undo, no copy.
[[nodiscard]] Status LinkFile(const std::string& from, const std::string& to);
// Deletes the files of `folder` (ends in "/") that TempNameBeside named beside a table, memo,
// index or plan file, or an archive (with the zip library's own file beside that name), for a
// process that is gone: a killed write's leftovers.
// The number deleted.
[[nodiscard]] Result<int> RemoveLeftoverTemps(const std::string& folder);

// --- failures for the tests ---------------------------------------------------------------------
// The `failAt`-th change from now to a file or folder (create, write, truncate, sync, rename,
// link, removal, a folder made), counting from 1, fails with the system's error `err` (EIO: an
// I/O error; ENOSPC: a full disk), and so do the `count` - 1 changes after it (kEveryLater:
// every one after it, as a process killed there would make none); 0 turns it off.
inline constexpr int kEveryLater = -1;
void InjectIoFailure(int failAt, int count = 1, int err = EIO);
// The first change to a file whose path holds `pathPart` fails with `err`, once
// ("/Results.dbf" fails the Results table's next write or sync); "" turns it off.
void InjectIoFailureFor(std::string pathPart, int err = EIO);
// True, with errno set (EIO, or the injected error), when the change about to be made to `path` is to fail.
bool FailsNow(const std::string& path = {});

}  // namespace durability
