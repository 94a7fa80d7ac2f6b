// Opening a database folder and repairing what it holds: the open of the ten tables, the index
// files rebuilt where they fell out of step, a damaged table told and mended with the user's
// leave, and what a write cut short by a kill or a power cut left past the durable point
// (docs/durable-point.md), mended or told.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/DocDurability.h"
#include "database/UnreadableNotes.h"

class CDocTables;
class CSchemaTable;
class CTessaraDoc;
class UMaster;
class UTests;

class CDocOpener {
public:
    CDocOpener(CTessaraDoc& doc, CDocTables& tables);
    CDocOpener(const CDocOpener&) = delete;
    CDocOpener& operator=(const CDocOpener&) = delete;

    // Opens all ten tables of theGlobals.m_DatabaseFolder (every open attempted), rebuilds the
    // index files that were not written in step with their tables (under a progress window),
    // selects the working tags and positions the child tables on the first job. False when
    // any failed, or when the user declined the repair of a damaged table (every file left as
    // it was). What a write cut short left past the durable point is mended after the rebuild
    // and told (RepairCutWrites). `command` is the open's own: where rows are left past the
    // point for the next open to see again, its end records no new point.
    bool Open(CDocCommand& command);
    // The opens from now on follow a failure the command has told (a write the disk refused):
    // what they take out past the durable point is its remains, and goes to the log only.
    void SetFailureTold(bool told) { m_bFailureTold = told; }

private:
    // What RepairCutWrites took out of one table.
    struct CutRepair {
        std::uint64_t torn = 0;        // rows the cut tore or never wrote
        std::uint64_t removed = 0;     // rows of a write cut short: bare, or without the owner the disk lost
        std::uint64_t unfinished = 0;  // tests still unfinished (their rows are counted in their tables)
        std::uint64_t unwritten = 0;   // of the torn rows, those neither live nor deleted (the builds counted them)
        bool countCorrected = false;   // the header counted rows the file never received, and no more
        std::string damage;            // the engine's words for the table read in part, for the log
    };
    // What one RepairCutWrites has met so far, across the tables.
    struct CutRun {
        // The keys taken out of each table: a row whose owner's key is here goes too. A key taken
        // out stays in its table's tags (deleted rows keep theirs).
        std::map<const CSchemaTable*, std::set<std::string, std::less<>>> takenOut;
        std::map<std::string, int> unfinishedJobs;  // kept unfinished tests by their job's key
        // The first table whose repair the disk refused; it is left as it was read.
        const CSchemaTable* refused = nullptr;
        void Refuse(const CSchemaTable& table) { refused = refused ? refused : &table; }
    };

    // Closes the tables that opened without writing anything: the open of the folder failed.
    void AbandonTables();
    // Builds the index files that need it after the tables opened; false after pushing.
    bool BuildStaleIndexes();
    // Tells the user, in one message, of the tables opened with damage, the index files found
    // missing or damaged and the notes that cannot be read (the error list's entries go to the
    // log with it), before anything is written. A table read in part below its durable point
    // (or without one that proves a cut) is damage of another kind than a cut write: the
    // message names its repair and asks; false when the user declines it. A table cut short
    // only past its durable point is left to RepairCutWrites.
    bool TellOpenDamage(const std::vector<std::optional<std::uint32_t>>& durable);
    // The notes that cannot be read, of the tables this open can afford to read whole.
    std::vector<UnreadableNote> FindUnreadableNotesAtOpen();
    // Cuts a table read in part to the rows it holds whole (header, end mark, length); false
    // after pushing the failure.
    bool MendCutTable(CSchemaTable& table);

    // What a write cut short by a kill or a power cut left, mended once every table has opened
    // (each open first finishes or undoes a memo compress it left, which needs the files it
    // kept) and the index files are built: the engine's temporary files of a process that is
    // gone, then, where the point proves the cut, the rows past it that provably came from it
    // (a torn or cut short row, a row holding only its key, a row whose owner the disk lost, a
    // test still unfinished with its rows). Rows below the point, and any table damaged in
    // another way, are left; what was mended is told in one message with the count for each
    // table. Where the point proves nothing, every row is kept and what a cut would have left
    // is told: the rows past a point that matches its tables, and the unfinished tests of a
    // Tests table that no such point places, with their jobs.
    // True where it leaves nothing past the point that the next open must see again: false
    // where a repair the disk refused leaves the cut's rows for the next open to take out, or
    // where rows the point does not prove a cut's were kept and told (or what holds the point's
    // name is no file of its own).
    bool RepairCutWrites(const PointAtOpen& point);
    // The engine's temporary files a process that is gone left in the folder, taken out; how many.
    int RemoveLeftoverTemps();
    // Cuts a table read in part past its point to the rows it holds whole, counting what the cut
    // left out; false when the disk refused.
    bool CutToRowsRead(CSchemaTable& table, CutRepair& counts);
    // Each live row of `table` past `pointRows` that a cut write left is counted, and taken
    // out where the point proves the cut.
    void RepairRowsPast(CSchemaTable& table, std::uint32_t pointRows, bool proves, CutRepair& counts, CutRun& run);
    // The count of `counts` a row standing current in `table` belongs to as a cut write's; null
    // for a row the cut did not leave.
    std::uint64_t* CutKindOf(CSchemaTable& table, CSchemaTable* owner, std::string_view parent, CutRepair& counts,
                             const CutRun& run);
    // The live tests whose Status is still unfinished, searched for in the whole Tests table,
    // counted by their job's key; how many.
    int FindUnfinishedTests(std::map<std::string, int>& byJob);
    // Tells the user what RepairCutWrites took out (and the log, with the temporary files); after
    // a failure told, the log alone.
    void TellRepairs(int files, const std::map<const CSchemaTable*, CutRepair>& mended);
    // Tells the user what RepairCutWrites found and kept, the point proving nothing: the rows
    // of each table, the unfinished tests by job (their keys), and whatever holds the point's
    // name that is no file of its own (a link, another name, a folder, device or pipe). True
    // when there was any (told now, or to this document at an earlier open).
    bool TellKept(const PointAtOpen& point, const std::map<const CSchemaTable*, CutRepair>& found,
                  const std::map<std::string, int>& unfinishedJobs);
    // Tells the user, once to this document, of the rows that cannot be placed and that the
    // repair above did not take out: rows the index builds of the open found neither live nor
    // deleted below the durable point, or left out of a unique index for a key another row
    // holds, and tests whose job is no row of the folder, where the point does not stand (up to
    // the rows it places: the repair tells of those past it). They are kept as they are, and
    // korvdb check names them. True where there are tests of no job: as rows kept, they are
    // told again at each open until a command of the user's records a point over them.
    bool TellRowFindings(const PointAtOpen& point);
    // The live tests whose Parent names no row of the jobs' table, deleted or not, up to row
    // `upTo`, counted by that Parent.
    std::map<std::string, std::uint32_t> TestsOfNoJob(std::uint32_t upTo);
    // Each keyed table passes over the keys that the Parent of rows of another table (or of its
    // own, for jobs) names above its last key: their owner was removed by another program, and
    // a new owner with its key would take them for its own.
    void PassOverKeysOfLostOwners();

    CTessaraDoc& m_doc;
    CDocTables& m_tables;
    UMaster& m_Master;
    UTests& m_Tests;
    bool m_bDamageTold = false;  // the user has seen the damage: the document's reopens keep quiet
    bool m_bFailureTold = false;  // the repairs are the remains of a failure told: logged only
    // What the last open took out, or found and kept where the point proved nothing.
    std::map<const CSchemaTable*, CutRepair> m_cutRepairs;
    std::string m_strKeptTold;  // what TellKept last showed
    std::string m_strOfNoJobTold;  // the tests of no job TellRowFindings last showed
};
