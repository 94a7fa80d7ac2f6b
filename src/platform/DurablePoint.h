// The durable point of a database folder: the file that says how far its tables are known to be
// on the disk, and whether korv was writing past that when it stopped (the mark). What each
// state proves, and what the open does with it, is in docs/durable-point.md; this unit writes
// and reads the file and writes the mark before the first change after a point. It knows no
// table: the caller names the files and gives the identity of each one's last row. Each text
// names the folder it was written in, and one read in another folder proves nothing there.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Checksum.h"
#include "platform/Result.h"

namespace durability {

inline constexpr const char* kPointFileName = ".korv-durable";

struct TablePoint {
    std::string file;                     // the table file's name as it stands in the folder ("Tests.dbf")
    std::uint32_t rows = 0;               // its row count, deleted rows included
    std::uint64_t lastRow = kFnv1aBasis;  // the caller's checksum of row `rows`, as the file holds it
};

enum class PointState {
    None,        // no file
    Unreadable,  // not a whole text of ours: cut or damaged
    Link,        // a symbolic link stands in its place: never read through
    OtherName,   // the file has another name as well (a hard link): a write would change that file too
    NotAFile,    // a folder, a device, a pipe or a socket holds its name
    Elsewhere,   // written in another folder: copied here, or the folder copied or moved since
    Old,         // an earlier format: its rows only, neither the folder nor the rows' identities
    Settled,     // written by a point: these rows are on the disk
    Writing,     // the mark: korv changed the tables past these rows and reached no point since
};
// The state as the error log names it ("writing", "a link").
const char* StateName(PointState state);

struct DurablePoint {
    PointState state = PointState::None;
    std::map<std::string, TablePoint> tables;  // by the file name in lower case; empty unless read whole
};

// The point as the folder holds it (`folder` ends in "/"). Only a regular file of one name is
// opened: whatever else holds the name is told by its state, and neither read nor written.
DurablePoint ReadPoint(const std::string& folder);
// Records a settled point: `tables` as the pass that just ended synced them. Whatever its
// outcome, the mark is then made ready with the same tables (ArmMark).
[[nodiscard]] Status RecordPoint(const std::string& folder, const std::vector<TablePoint>& tables);
// Before the next change to a table of `folder`, the point is rewritten with `tables` in the
// writing state and synced (MarkBeforeChange). Replaces what was made ready before.
void ArmMark(const std::string& folder, std::vector<TablePoint> tables);
// Nothing is written before the next change to `folder`'s tables: they are closed.
void DisarmMark(const std::string& folder);
// Asked by the engine before the first change to the table file at `path` since its last
// flush: writes the mark made ready for its folder, if any, once. A failure refuses the
// change, and the mark stays ready for the next one.
[[nodiscard]] Status MarkBeforeChange(const std::string& path);
// Removes the point before the tables are replaced wholesale; synced. Nothing stays ready.
[[nodiscard]] Status ForgetPoint(const std::string& folder);

}  // namespace durability
