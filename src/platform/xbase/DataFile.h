// One open dBASE III+ table as the table layer sees it: its NTX tags, a current row with an
// edit buffer, navigation in tag or record order, seeks, appends and the whole-file operations
// (pack, memo compress, reindex). This is the engine's public interface; every call maps to
// one call of the engine interface the system was designed on (named beside it).
//
// Code pages: the engine deals in stored bytes. Field values, keys, memo texts and filter
// values go in and come out in the table's code page (CodePageOf()); the table layer converts
// to and from UTF-8. Widths count bytes; an assignment cut to a field's width never ends inside
// a double-byte character of cp932 (the cut byte becomes a blank).
//
// Results are engine codes (Codes.h): 0, r4:: results, or e4:: failures. After a failure,
// ErrorText() names the file, record or offset for the log.
//
// Index design: the .dbf file is the truth, and each NTX file is a B-tree read and changed page
// by page through a bounded page cache (NtxTree.h), so neither opening a table nor using it
// reads more than the pages it needs. Opening reads the table's header and each index's header
// page. An index whose sync mark (see SharedTable.h) matches the table is trusted as it stands;
// any other is built anew from the table before it is used (BuildIndexes() at open, when the
// caller shows progress; else at the first call that needs it). Appends, key changes and
// deletions change the trees in place, splitting and joining pages. A row is written once:
// an appended row waits in memory, its keys outside the tags, until it is committed; Flush()
// then writes the new rows, the header's count and date, the changed index pages and the
// sync marks (as does the last Close(), and Pack(), Reindex() and CreateIndexes()). A process
// stopped in between leaves wiped marks, so its index files are rebuilt at the next open.
//
// Several CDataFile objects may open the same table: they share its files and tags (a change
// through one is seen by the others at their next move) and each has its own position, buffer,
// selected tag and alias. Not thread-safe; the program runs the engine on one thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/xbase/Codes.h"
#include "platform/xbase/NtxTree.h"
#include "platform/xbase/Tag.h"
#include "platform/xbase/Types.h"

namespace xbase {

class CNtxTag;
class CSharedTable;

class CDataFile {
public:
    CDataFile();
    ~CDataFile();  // closes (committing pending changes) when still open
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // --- files -----------------------------------------------------------------------------
    // d4create: creates `path` + ".dbf" (and `path` + ".dbt" when a field is a memo) empty,
    // replacing existing files of those names in any letter case, and opens it with no tags.
    // `driver` is the code-page byte for the header (0x03 cp1252, 0x13 cp932).
    [[nodiscard]] int Create(const std::string& path, const std::vector<FieldInfo>& fields,
                             std::uint8_t driver = 0x03);
    // d4open: opens `path` + ".dbf" (any letter case of the file name) and its memo file. The
    // table stands on no row until the first move. e4::kOpen when missing, e4::kData when damaged.
    // A header that counts more rows than the file holds is not refused: the rows present are
    // read, and ErrorText() tells of it after the successful open.
    [[nodiscard]] int Open(const std::string& path);
    // d4close: commits the current row; the last open of the table also writes the NTX files
    // that need it. The table is closed in every case; the result is the first failure, or
    // r4::kUnique when the pending change was refused. 0 when already closed.
    int Close();
    // Closes without writing anything: for an open that is refused part way (an index file
    // damaged), after which the folder must be left as it was. Pending changes are dropped; a
    // row appended and not committed stays with the table's other opens, if any.
    void Abandon();
    bool IsOpen() const;

    // d4alias / d4aliasSet: a name for logs; the engine does not use it.
    const std::string& Alias() const { return m_alias; }
    void SetAlias(std::string alias) { m_alias = std::move(alias); }

    // --- tags ------------------------------------------------------------------------------
    // i4open: opens one NTX file (`path` as given, with or without ".NTX", any letter case). The
    // header is checked (signature, key size, page geometry, an expression over this table's
    // fields, no FOR clause, ascending). The tag is added to this table; *tag receives it.
    // Opening an index that is already open returns its tag again. A file that claims to be in
    // step with the table has its tree checked too; a damaged tree is not refused (the order is
    // built from the table anyway) but rewritten at close, and ErrorText() tells of it.
    [[nodiscard]] int OpenIndex(const std::string& path, CTag** tag = nullptr);
    // i4open of a tag the caller defines (the table layer knows each table's tags): opened as
    // OpenIndex does, except that a file that is missing, damaged or made for another key
    // becomes a tag of `def` whose file is built anew from the table (at the name found, else
    // `path` + ".NTX"); *rebuilt tells so and ErrorText() says why. Index files are derived
    // data, so only what cannot be rebuilt is refused: a key over fields this table lacks
    // (e4::kDataName, naming the table), and a name held by something other than a regular
    // file, or a file that cannot be read (not ours to replace).
    [[nodiscard]] int OpenIndexAs(const std::string& path, const TagInfo& def, CTag** tag, bool* rebuilt);
    // i4create: builds every tag of the list from the table and writes each to folder + name +
    // ".NTX" (replacing any file of that name in any letter case), then opens them. `folder`
    // ends in "/". Rows that repeat a key in a unique tag are left out of it (the first row,
    // by record number, keeps the key), as in Clipper.
    [[nodiscard]] int CreateIndexes(const std::string& folder, const std::vector<TagInfo>& tags);
    // d4tag: the open tag of that name (letter case ignored), or nullptr.
    CTag* Tag(std::string_view name) const;
    // d4tagSelect: nullptr selects record order. The tag must belong to this table.
    void SelectTag(CTag* tag);
    CTag* SelectedTag() const { return m_selected; }

    // --- navigation (deleted rows are included; filters are the caller's) ---------------------
    // Each move first commits the current row; a commit refused with r4::kUnique or failed
    // returns that code and the table does not move (the refused changes are dropped).
    [[nodiscard]] int Top();     // d4top: first row in the selected order; r4::kEof when empty
    [[nodiscard]] int Bottom();  // d4bottom: last row; r4::kEof when empty
    // d4skip: moves n rows (negative: backwards) in the selected order. Past the last row:
    // r4::kEof, standing at end of file. Before the first: r4::kBof, standing on the first row.
    // From end of file, Skip(-1) stands on the last row.
    [[nodiscard]] int Skip(long n = 1);
    [[nodiscard]] int Go(std::uint32_t recno);  // d4go: 1-based; r4::kEntry when no such row
    [[nodiscard]] int GoEof();                  // d4goEof: after the last row, blank buffer
    bool Eof() const { return m_eof; }          // d4eof
    bool Bof() const { return m_bof; }          // d4bof
    std::uint32_t RecNo() const { return m_recno; }  // d4recNo: 0 before the first move
    std::uint32_t RecCount() const;                  // d4recCount: rows in the file, deleted included
    // In a table read in part: the rows past RecCount() that the file holds bytes of (a row cut
    // short, rows of zeros); 0 otherwise.
    std::uint32_t RowsLeftOut() const;

    // d4seek: in the selected tag, finds the first key whose leading bytes equal `key` (a
    // shorter text matches as a prefix): 0 standing on it; r4::kAfter standing on the first key
    // greater than the text; r4::kEof at end of file. e4::kTagName when no tag is selected.
    [[nodiscard]] int Seek(std::string_view key);
    // The row numbers under one whole key of the selected tag (its entries whose key is `key`
    // and blanks), in the tag's order, read from the tag alone: a caller that goes to each row
    // then pays one read of a row, not a step through the tree, for each. The current row stays.
    [[nodiscard]] int KeyRecnos(std::string_view key, std::vector<std::uint32_t>& recnos);
    // The number of some row under the whole key `key` in the selected tag (0 when none), from
    // the first index page on the way down that holds the key: no leaf read for a key that
    // spans many. The current row stays.
    [[nodiscard]] int AnyKeyRecno(std::string_view key, std::uint32_t& recno);
    // expr4str of the selected tag's expression for the current buffer ("" in record order).
    std::string KeyText() const;

    // --- the current row --------------------------------------------------------------------
    bool Deleted() const;  // d4deleted
    // The current row's bytes, the deletion flag first.
    std::string_view Record() const { return m_buffer; }
    void Delete();         // d4delete: marks the buffer; written at the next commit
    void Recall();         // d4recall: clears the mark; written at the next commit
    // d4unlock: commits the current row's changes (not a pending append: that needs Append()).
    // r4::kUnique when a unique tag refuses the row: nothing is written and the changes are
    // dropped (an appended row keeps what it was appended with).
    [[nodiscard]] int Unlock();
    // d4flush: commits, then writes everything the table's opens changed since the last flush:
    // new rows, the header's count and date, index pages, and the index files' sync marks.
    [[nodiscard]] int Flush();

    // d4appendStart: commits, then starts a new row from the current buffer with its memo
    // references cleared. d4blank: fills the buffer with blanks. d4append: adds the row at the
    // end (its memos first) and stands on it; the row and its keys are written when it is
    // committed. r4::kUnique, adding nothing, when a unique tag already holds its key.
    [[nodiscard]] int AppendStart();
    void Blank();
    [[nodiscard]] int Append();

    // --- fields (d4field and the field functions) -------------------------------------------
    int FieldCount() const;
    const FieldInfo& Field(int index) const;  // 0-based; the index must be valid
    int FieldIndex(std::string_view name) const;  // letter case ignored; -1 when none
    // The field's stored bytes in the buffer (width bytes, blank-padded).
    std::string_view FieldBytes(int index) const;
    // The bytes of `count` rows from row `first` on, each RowLength() bytes with its deletion
    // flag first, as the table holds them; the current row stays where it is. e4::kRead when
    // the rows are not all there or cannot be read.
    [[nodiscard]] int ReadRows(std::uint32_t first, std::uint32_t count, std::string& rows) const;
    std::size_t RowLength() const { return m_buffer.size(); }
    // The field's bytes in one row that ReadRows gave.
    std::string_view FieldBytesOf(std::string_view row, int index) const;
    // Stores `value` padded with blanks or cut to the width (never inside a double-byte
    // character). e4::kFieldType for a memo field, e4::kInfo when no row is current.
    [[nodiscard]] int AssignField(int index, std::string_view value);
    // The whole memo text of a memo field ("" for none). e4::kData when the memo file is damaged,
    // and `damage` says how.
    [[nodiscard]] int ReadMemo(int index, std::string& out) const;
    [[nodiscard]] int ReadMemo(int index, std::string& out, MemoDamage& damage) const;
    // Why the memo of a memo field of the current row cannot be read; None when it can, or the
    // row names none.
    MemoDamage MemoDamageOf(int index) const;
    // Whether the table's memo file shows damage by itself (CMemoFile::LooksDamaged); false for
    // a table without one.
    bool MemoFileLooksDamaged() const;
    // The memo file's path ("" while closed, and for a table without one); the table's is FilePath().
    std::string MemoPath() const;
    // Sets the memo text; written to the memo file at the next commit (as a new memo).
    [[nodiscard]] int AssignMemo(int index, std::string_view value);

    // --- filter (expr4parse / expr4true of a "FIELD='value'" expression) ------------------------
    // e4::kDataName when the table has no such field.
    [[nodiscard]] int MakeFilter(std::string_view fieldName, std::string_view value, FieldEquals& out) const;
    bool Matches(const FieldEquals& filter) const;

    // --- whole-file operations ----------------------------------------------------------------
    // d4pack: removes deleted rows through a new file renamed over the old, rebuilds the tags
    // and writes their NTX files; then stands at end of file.
    [[nodiscard]] int Pack();
    // d4memoCompress: rewrites the live memos into a new memo file (and the table with the new
    // block numbers), both renamed over the old ones. 0 at once for a table without memos.
    [[nodiscard]] int MemoCompress();
    // i4reindex: rebuilds every open tag from the table and rewrites its NTX file.
    [[nodiscard]] int Reindex();
    // For a table read in part: cuts the file to the rows it holds whole, with the end mark
    // after them and the header counting them. 0 at once for a whole table.
    [[nodiscard]] int CutToRowsRead();
    // The table file's real path ("" when closed).
    std::string FilePath() const;
    // Whether an open tag's file is to be built from the table before use (its sync mark did
    // not match, or it was found damaged).
    bool IndexesNeedBuilding() const;
    // Builds those files now, in one pass over the table; `progress` hears the rows read.
    [[nodiscard]] int BuildIndexes(const std::function<void(std::uint32_t done, std::uint32_t total)>& progress = {});

    CodePage CodePageOf() const;
    std::uint8_t Driver() const;  // the header's language-driver byte
    // What the index builds since the last call found in the rows: how many are neither live
    // nor deleted (never written whole), and how many of the rows a unique tag left out for a
    // key another row holds are live now (one deleted since, or never live, is shown nowhere).
    // The rows are left as they are.
    std::pair<std::uint32_t, std::uint32_t> TakeRowFindings();
    // What reads since the last call found damaged and built anew from the table (each index
    // file named, and why), so that the caller tells the user; "" when nothing.
    std::string TakeIndexRepairs() { return std::exchange(m_repairs, {}); }
    // The detail of the last failure: what failed, the file and, where known, the record or offset.
    const std::string& ErrorText() const { return m_errorText; }
    // The system's error number behind the last failure (ENOSPC, EROFS, ...); 0 when the system
    // refused nothing.
    int ErrorSysError() const { return m_errorSys; }

private:
    // Implementation in DataFile.cpp; the members below are the cursor's own state.
    int Fail(int code, std::string text) const;
    int Fail(int code, const Status& st) const;  // keeps the system's error number too
    int GoEnd(bool first);  // Top (true) or Bottom (false)
    int Commit();
    // Leaves the row this open appended but never committed to the table's other opens.
    void LeaveUncommittedRow();
    // Whether a unique tag holds `key` for a row other than `recno`, rows not yet in the tags
    // included; the failure's code through `rc`.
    bool HoldsKeyForOther(CNtxTag& tag, const std::string& key, std::uint32_t recno, int& rc);
    // The engine code for a failed tree operation, with the warning of any file built anew.
    int TreeFailure(const Status& st);
    // Keeps the note of a file built anew during a read that succeeded, for ErrorText().
    void TakeTreeWarning();
    // Whether m_cursor stands on the current row in the selected tag's tree as it is now.
    bool CursorOnRow(CNtxTag& tag) const;
    int WriteMemos();
    int LoadRow(std::uint32_t recno);
    void StandAtEof();

    std::shared_ptr<CSharedTable> m_table;
    std::string m_alias;
    CTag* m_selected = nullptr;
    std::uint32_t m_recno = 0;  // 0: no row; RecCount() + 1 at end of file
    bool m_eof = false;
    bool m_bof = false;
    bool m_appending = false;   // the buffer is a new row not yet appended
    bool m_unindexed = false;   // the row was appended and its keys are not in the tags yet
    CNtxCursor m_cursor;        // where the current row stands in m_cursorTag's tree
    CTag* m_cursorTag = nullptr;
    bool m_changed = false;     // the buffer differs from the stored row
    std::string m_buffer;       // the current row's record bytes (deletion flag first)
    std::string m_stored;       // the row as stored, to find the old keys on commit
    std::vector<int> m_memoChanged;      // memo fields assigned since the last commit
    std::vector<std::string> m_memoText; // their new texts, by field index
    mutable std::string m_errorText;
    mutable int m_errorSys = 0;
    std::string m_repairs;  // TakeIndexRepairs()
};

}  // namespace xbase
