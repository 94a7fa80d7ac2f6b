// How the document's writes reach the disk: the commands of the user's that write (each ends in
// its done point, docs/done-points.md), the pass that puts what they wrote on the disk, and the
// folder's durable point, recorded after each pass and checked at the next open
// (docs/durable-point.md). The durability unit itself is platform/Durability.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DurablePoint.h"
#include "platform/Result.h"

class CDocTables;
class CSchemaTable;
class CTessaraDoc;

// A command of the user's that writes the tables, while it lives. Commands nest: a write made
// while one runs is part of it. The end of the outermost one is the command's done point:
// everything written is put on the disk there (MakeDurable), before the window that ran it
// closes or it tells the user it is done, and a failure is told. Every operation of the
// document that writes (each row writer, move and delete, pack, open, save) runs inside one,
// opening its own when none runs, so that a change made alone is on the disk when it returns; a
// command that writes many rows (an upload, a paste, a deletion of a selection) opens one
// around them all, so that they reach the disk together, synced once.
class CDocCommand {
public:
    explicit CDocCommand(CTessaraDoc& doc);
    ~CDocCommand();
    CDocCommand(const CDocCommand&) = delete;
    CDocCommand& operator=(const CDocCommand&) = delete;
    // The done point now, for a command that words what it tells by it (also inside a larger
    // one): true when everything written is on the disk; false after pushing the failure, which
    // the caller tells. The command has ended then.
    bool Done();
    // Its done point, if it is the outermost command, puts what was written on the disk but
    // records no new durable point: an open does so where the next open must see the rows past
    // the point again (the cut-write repair).
    void KeepThePoint() { m_keepPoint = true; }

private:
    // The done point: MakeDurable, or PutOnDisk where the point is kept.
    bool ReachDonePoint();

    CTessaraDoc* m_doc;  // null once ended
    bool m_keepPoint = false;
};

// What the folder's durable point says at the open (docs/durable-point.md).
struct PointAtOpen {
    durability::PointState state = durability::PointState::None;
    // Each table's rows at the point, in open order; none where the point places no row of it
    // (none at all when any table does not match the point).
    std::vector<std::optional<std::uint32_t>> rows;
    // The mark is on the disk, written in this folder, and every table matches: the rows past
    // the point are a write korv was making when it was cut.
    bool proves = false;
    // The rows a repair may rely on: the point's where it proves, else none.
    std::vector<std::optional<std::uint32_t>> Proved() const;
    // Whether the point places any table's rows.
    bool PlacesRows() const;
    // Korv recorded the point in this folder, and every table still holds the rows under it:
    // no row below it was removed since, a job no more than another.
    bool Stands() const;
};

class CDocDurability {
public:
    CDocDurability(CTessaraDoc& doc, CDocTables& tables) : m_doc(doc), m_tables(tables) {}
    CDocDurability(const CDocDurability&) = delete;
    CDocDurability& operator=(const CDocDurability&) = delete;

    // Asks the durability unit (platform/Durability.h) to put on the disk everything written
    // since its last pass, flushing the tables first. The tests held by FinishTestWhenDurable
    // then get their Status, synced in a pass of its own, and the folder's durable point is
    // recorded. False after pushing the failure. A command's end calls it (CDocCommand); a test
    // calls it where a command it stands for would end.
    bool MakeDurable();
    // Writes every table's pending rows, header, index pages and sync marks, owners before the
    // rows that name them (jobs, cables, tests, then their rows); called after each stored
    // test, and by MakeDurable. False after pushing the first failure; the tables after it are
    // not written then.
    bool FlushTables();
    // Puts on the disk what a pack is about to build on; false after pushing the failure.
    bool MakeDurableBeforePack();

    // The folder's durable point, checked against the tables as they opened.
    PointAtOpen ReadDurablePoint();
    // After the open's repair (`settled`: nothing left past the point that the next open must
    // see again). Where the point proved korv's cut work and the repair was whole, or no point
    // placed any row, the tables are synced and a settled point recorded (over what the repair
    // took out, by the open's done point), so that no mark outlives the session that was cut and
    // the next open need not search the whole Tests table again. A settled point that places
    // rows stands; where rows were kept and told, the mark is made ready; a repair the disk
    // refused leaves the mark on the disk.
    void SettleAfterOpen(const PointAtOpen& point, bool settled);
    // The tables are closing: the mark this document made ready is put away.
    void Disarm();

private:
    friend class CDocCommand;

    // MakeDurable without the point: everything written, and the held changes, on the disk.
    bool PutOnDisk();
    // Records the folder's durable point: each table's rows as the last pass synced them.
    bool RecordDurablePoint();
    // Makes the mark ready that the first change after this open writes: the tables as they
    // stand now lie under it (docs/durable-point.md).
    void ArmDurablePoint();
    // Each table's rows and the identity of its last row, as the tables stand.
    Result<std::vector<durability::TablePoint>> CurrentTablePoints();
    // The checksum of row `recno` as the file holds it, every byte but its deletion flag; of no
    // bytes for row 0. The failure when the row cannot be read.
    static Result<std::uint64_t> RowIdentity(const CSchemaTable& table, std::uint32_t recno);

    CTessaraDoc& m_doc;
    CDocTables& m_tables;
    int m_nCommands = 0;  // commands running (CDocCommand), MakeDurable counted as one
    std::string m_strArmedFolder;  // the folder whose mark this document made ready
};
