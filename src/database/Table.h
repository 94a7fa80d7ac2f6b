// The base of every table class: one open table of the database folder over the engine, with
// a selected tag that callers save and restore, navigation that passes over deleted rows and
// rows the filter rejects, a prefix seek, a stack of saved positions, typed field getters and
// setters, and the translation of every engine failure into a message id on the error list.
//
// Results are message ids: 0 success, IDS_R4EOF 258 (no row, or moved past the last),
// IDS_R4BOF 259 (moved before the first); every other failure is pushed onto
// theGlobals.m_ErrorList and returned as its id. End and beginning of file are never pushed.
//
// Text crosses this class in UTF-8; the engine stores the table's code page, so values, keys
// and filter values are converted here. Widths count stored bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/TableSchema.h"
#include "platform/Result.h"
#include "platform/xbase/DataFile.h"
#include "platform/xbase/Tag.h"
#include "platform/xbase/Types.h"
#include "seams/StringIds.h"

// What GetMemo gives for a memo that cannot be read: the memo end mark, which no memo text
// holds, so it is never taken for a note. A row writer given it leaves the stored memo
// reference as it is (CSchemaTable::WriteElements), so that saving such a row loses nothing.
inline constexpr std::string_view kUnreadableMemo = "\x1A";
inline bool IsUnreadableMemo(std::string_view text) { return text == kUnreadableMemo; }

// An engine tag; null selects record order.
using TagHandle = xbase::CTag*;
// An engine field index; -1 until the table class binds it.
using FieldHandle = int;

class CTable {
public:
    // At most this many objects of one table class may be open at once (one alias slot each).
    static constexpr int kMaxAliasSlots = 16;

    CTable();
    virtual ~CTable();  // discards saved positions and the filter; the owner closes first
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    // The five operations every table class implements, in this order.
    virtual int Open() = 0;
    virtual int Create() = 0;
    virtual int Close() = 0;
    virtual int Reindex() = 0;
    virtual int Reposition() { return 0; }

    bool IsOpen() const { return m_pData != nullptr; }
    // The code page the table's text is stored in (cp1252 while closed).
    CodePage GetCodePage() const;

    // --- navigation and search ---------------------------------------------------------------
    // Null, or a tag that is not open, selects record order. Requires an open table.
    void SelectTag(TagHandle tag);
    TagHandle GetSelectedTag();
    // Passes over rows whose field does not hold exactly `value`. A field the table lacks is
    // an error (pushed, its id returned) and the filter is then removed, so the caller never
    // walks a table it believes filtered without knowing.
    StringId SetFilter(std::string_view fieldName, std::string_view value);
    void ClearFilter();
    bool HasFilter() const { return m_hasFilter; }
    bool FilterMatches() const;
    // True when a valid row whose key in the selected tag starts with `key` was found; the
    // table stands on it. Otherwise false, standing at end of file. A tag must be selected.
    bool Seek(std::string_view key);
    // The same for a whole key: the row's key in the selected tag, its trailing blanks aside,
    // is `key` (so "Job1" never finds "Job10", nor "000001" the key "0000012"). An empty key
    // names no row.
    bool SeekExact(std::string_view key);
    // True when the table stands on a row whose key in the selected tag is `key` exactly, its
    // trailing blanks aside.
    bool CurrentKeyIs(std::string_view key) const;
    // Stands on each valid row whose key in `tag` is `key` exactly (as SeekExact), in the tag's
    // order, and calls `visit` there; the rows are listed from the tag before the first is
    // read, so `visit` may read this table but not change it. The selected tag is kept; the
    // table stays on the last row visited. False when the engine failed (on the error list).
    bool ForEachRowByKey(TagHandle tag, std::string_view key, const std::function<void()>& visit);
    // Calls `visit` with each key `tag` holds, once, in the tag's order, trailing blanks cut
    // (deleted rows' keys included: a row keeps them until the pack): one seek for each key, not
    // a step for each row. The selected tag is kept; the table stands where the last seek left
    // it. False when the engine failed (on the error list).
    bool ForEachKey(TagHandle tag, const std::function<void(std::string_view key)>& visit);
    // Whether a valid row has the whole key `key` in `tag` (as SeekExact finds one); the table
    // stands on such a row, or at end of file. The selected tag is kept. Asked of many keys
    // (each job, whether it holds a test), it reads the upper index pages and one row.
    bool HasRowByKey(TagHandle tag, std::string_view key);
    // `key` as the tags hold it (the table's code page, trailing blanks cut), and the test
    // above for a key in that form: a walk converts its key once, not at every row.
    std::string StoredKey(std::string_view key) const;
    bool CurrentStoredKeyIs(std::string_view stored) const;
    StringId First();
    StringId Skip(long count);
    StringId GoEof();
    long RecordCount() const;

    // --- rows --------------------------------------------------------------------------------
    bool DeleteCurrent();
    // Writes the current row now (engine unlock); the row writers call it after each row.
    // A unique tag that refuses the row gives 262, pushed.
    StringId Unlock();
    // Writes everything this table changed since the last flush: new rows, the header's count,
    // index pages and the sync marks that let the next open trust the index files (engine
    // flush). Called after each stored test or job; failures are pushed.
    StringId Flush();
    // Whether an index file was not written in step with the table (a process stopped before
    // its flush, another program's file) and is to be built from the table before use.
    bool IndexesNeedBuilding() const;
    // Builds those index files now, in one pass over the table; `progress` hears the rows
    // read of the rows in all. Failures are pushed.
    StringId BuildIndexes(const std::function<void(std::uint32_t done, std::uint32_t total)>& progress);
    // Removes deleted rows, compresses the memo file, then goes to the first valid row.
    bool Pack();
    // Rebuilds the open table's index files from it, each written anew and renamed into place,
    // then goes to the first valid row. 0, or the failure's id (pushed).
    StringId ReindexOpen();
    void ClearRecallList() { m_recallList.clear(); }
    bool RecallListed();

    // --- rows by number, deleted ones included ------------------------------------------------
    // For the passes that must meet every row the file holds (the repair of a cut write, the
    // deleted jobs, notes that cannot be read); navigation above passes over deleted rows and
    // rows the filter rejects. A failure here is not pushed: such a pass stops there and tells
    // what it found, and the reads after it meet the failure again.
    // Stands on row `recno` (from 1) whatever it holds, in no tag's order. False past the last
    // row, or when the row cannot be read.
    bool GoRow(std::uint32_t recno);
    std::uint32_t RowNumber() const;  // 0 before the first move
    bool Eof() const;                 // standing after the last row (or closed)
    bool RowDeleted() const;
    // The current row as the file holds it, its deletion flag first.
    std::string_view RowBytes() const;
    // Calls `visit` with each of `count` rows from row `first` on, as the file holds them, read
    // a megabyte of rows at a time: a pass over a whole table pays one read per megabyte, not one
    // per row. The current row stays. The rows before a failure are visited; the failure names
    // the file.
    [[nodiscard]] Status ReadRows(std::uint32_t first, std::uint32_t count,
                                  const std::function<void(std::string_view row)>& visit) const;
    // The field's stored bytes, blanks included, in a row that ReadRows gave.
    std::string_view FieldBytesOf(std::string_view row, FieldHandle field) const;
    // Whether any row, deleted ones included, has the whole key `key` in `tag`: a row keeps its
    // keys in the tags until the table is packed. The selected tag is kept; the table stands
    // where the seek left it.
    bool AnyRowHasKey(TagHandle tag, std::string_view key);

    // --- what the open found -----------------------------------------------------------------
    // In a table read in part: the rows past RecordCount() that the file holds bytes of (a row
    // cut short, rows of zeros); 0 otherwise.
    std::uint32_t RowsLeftOut() const;
    // What the index builds found since the last call: rows neither live nor deleted (never
    // written whole), and live rows a unique tag leaves out for a key another row holds.
    std::pair<std::uint32_t, std::uint32_t> TakeRowFindings();
    // Whether the memo file shows damage by itself; false for a table without one.
    bool MemoFileLooksDamaged() const;
    // Why the memo of the current row's memo field cannot be read; None when it can.
    xbase::MemoDamage MemoDamageOf(FieldHandle field) const;
    // The open table's files as the folder spells them ("" while closed; the memo's "" for a
    // table without one).
    std::string FilePath() const;
    std::string MemoPath() const;

    // --- the whole place ------------------------------------------------------------------------
    // The selected tag, the filter and the current row (by record number), for a reader that
    // must leave the table as it found it. A row is put back even when the filter now in force
    // would pass over it; a tag no longer open falls back to record order.
    struct Place {
        TagHandle tag = nullptr;
        bool hasFilter = false;
        xbase::FieldEquals filter;
        bool atEof = true;
        std::uint32_t recno = 0;
    };
    Place SavePlace() const;
    void RestorePlace(const Place& place);

    // --- saved positions -----------------------------------------------------------------------
    // Saves the key of the current row with the selected tag; a table on no valid row (at end
    // of file, or on a row deleted or filtered out) is saved as standing at end of file.
    bool PushPosition(std::string key);
    // With `restore`, returns to end of file or repositions on the saved key; the saved tag is
    // selected again in both cases. An empty stack gives 248 (pushed) and nothing moves.
    StringId PopPosition(bool restore);
    void DropPosition();
    std::size_t PositionCount() const { return m_positions.size(); }

    // --- fields ----------------------------------------------------------------------------------
    // The stored text with trailing blanks removed.
    void GetString(std::string& out, FieldHandle field) const;
    // The same in the table's code page, as the row holds it: to compare with a StoredKey()
    // made once, where a text asked of every row would be converted at each.
    std::string_view StoredText(FieldHandle field) const;
    // The whole memo: a read-modify-write never cuts a long memo. A memo that cannot be read
    // gives kUnreadableMemo; the user has been told of it when the folder was opened.
    void GetMemo(std::string& out, FieldHandle field) const;
    // CCYYMMDD as stored (8 blanks for an empty date).
    void GetDate(std::string& out, FieldHandle field) const;
    // "DD-MMM-CCYY"; empty for an empty or impossible stored date.
    void GetDateText(std::string& out, FieldHandle field) const;
    // Setters: 0, or 246 pushed with "alias::field (Table line)". A text holding a character
    // the table's code page cannot hold is refused whole (31020, naming the characters), and
    // the field keeps what it held: nothing is stored as "?".
    StringId SetString(FieldHandle field, std::string_view text);
    StringId SetMemo(FieldHandle field, std::string_view text);
    // Eight digits are stored as given; any other text stores an empty date.
    StringId SetDate(FieldHandle field, std::string_view ccyymmdd);
    // "DD-MMM-CCYY", month in any letter case; any other text stores an empty date.
    StringId SetDateText(FieldHandle field, std::string_view text);

    // --- opening, creating, closing ----------------------------------------------------------
    static int AllocAliasSlot(std::uint16_t& mask);
    static void FreeAliasSlot(std::uint16_t& mask, int slot);
    void SetAlias(const std::string& tableName, int slot);
    std::string GetAlias() const;

    // `folder` ends in "/"; paths are the folder followed by the table or index file name.
    StringId OpenTable(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                       std::span<const IndexDef> indexes);
    StringId CreateTable(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                         std::span<const FieldDef> fields, std::span<const IndexDef> indexes,
                         std::uint8_t driver = kDriverCp1252);
    StringId RecreateTable(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                           std::span<const FieldDef> fields, std::span<const IndexDef> indexes,
                           std::uint8_t driver = kDriverCp1252);
    // Rebuilds every index file. Afterwards the table is open without alias and without tag
    // handles; the only call that may follow is the class's Close.
    StringId ReindexTable(const std::string& folder, const char* tableName, std::span<const IndexDef> indexes);
    // Closes and frees the slot, also when the close failed (the handle is gone either way).
    StringId CloseTable(std::uint16_t& mask, int& slot);
    // Closes without writing anything (no index built, no pending row): for a folder whose open
    // is refused, which must be left as it was.
    void AbandonTable(std::uint16_t& mask, int& slot);

    // What the last OpenTable found and did not refuse: the damage of the table itself ("" when
    // none: the rows it could read are there), and the name of each index file that was
    // missing or damaged and is built anew from the table (its reason on the error list).
    const std::string& OpenDamage() const { return m_openDamage; }
    // A table read in part cut to the rows it holds whole (its OpenDamage() is cleared then).
    StringId CutToRowsRead();
    const std::vector<std::string>& RebuiltIndexes() const { return m_rebuiltIndexes; }
    // Deletes the ".CGP" group file of `path` (its folder and base name).
    static void RemoveGroupFile(const std::string& path);

    static constexpr std::uint8_t kDriverCp1252 = 0x03;

protected:
    // The engine table, for the table classes; null while closed. Everyone else reads rows
    // through the members above.
    xbase::CDataFile* Data() const { return m_pData.get(); }
    // A valid row is live (not marked deleted) and accepted by the filter.
    bool IsValidRow() const;
    // The key of the top saved position; null when none is saved.
    const std::string* TopSavedKey() const { return m_positions.empty() ? nullptr : &m_positions.back().key; }
    // Pushes an engine code with "Table line" and returns its id (0 for 0).
    StringId PushEngine(int code, int line) const;
    void TellIndexRepairs() const;

private:
    // Makes the table file afresh (removing its index files first) and stands on it; the slot is
    // freed when that fails.
    StringId MakeTableFile(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                           std::span<const FieldDef> fields, std::span<const IndexDef> indexes, std::uint8_t driver);
    // Takes an open data file as this table's, in record order, on its first row.
    void InstallData(std::unique_ptr<xbase::CDataFile> data, const char* tableName, int slot);

    struct SavedPosition {
        bool atEof;
        std::string key;
        TagHandle tag;
    };

    // Seeks `stored` (in the table's code page) and passes over the rows that begin with it
    // until one is valid and, with `whole`, carries it as its whole key.
    bool SeekStored(const std::string& stored, bool whole, std::string_view shownKey);
    // The current row's key in the selected tag, trailing blanks aside, is `stored` (already
    // trimmed, in the table's code page).
    bool StoredKeyIs(std::string_view stored) const;
    StringId SkipForward(long count);
    StringId SkipBackward(long count);
    StringId SetField(FieldHandle field, std::string_view stored, bool memo, int line);
    // Converts and sets a text, or refuses it whole when the code page cannot hold it.
    StringId SetText(FieldHandle field, std::string_view text, bool memo, int line);
    CodePage Cp() const { return GetCodePage(); }

    // Whether `tag` is one of the tags open now; compared by address only, since a handle kept
    // from before a reindex or close points at a tag that no longer exists.
    bool IsOpenTag(TagHandle tag) const;

    std::unique_ptr<xbase::CDataFile> m_pData;
    std::vector<TagHandle> m_openTags;  // the tags opened with the table, in index-list order
    TagHandle m_selectedTag = nullptr;
    std::vector<SavedPosition> m_positions;  // newest last
    bool m_hasFilter = false;
    xbase::FieldEquals m_filter;
    std::vector<std::uint32_t> m_recallList;  // no operation adds to it
    std::string m_openDamage;
    std::vector<std::string> m_rebuiltIndexes;
};
