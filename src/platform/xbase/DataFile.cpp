/*
 * Keeps one cursor over a dBASE table that other opens may share through CSharedTable, with one
 * row held in a buffer and moves made by record number or through a selected NTX tag. Edits change
 * m_buffer, and memo texts wait in m_memoText. m_stored keeps the row as last read or written, so
 * Commit can compare old and new keys to update the tags and to check unique tags. Every move,
 * flush, close and whole-file operation commits first. An appended row is written at Append but
 * stays out of the tags until the next Commit. Failures return negative e4 codes and leave their
 * text in m_errorText.
 */
#include "platform/xbase/DataFile.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

#include "platform/xbase/DbfFormat.h"
#include "platform/xbase/File.h"
#include "platform/xbase/MemoFormat.h"
#include "platform/xbase/NtxFormat.h"
#include "platform/xbase/SharedTable.h"
#include "platform/xbase/TableRewriter.h"

namespace xbase {

namespace {

// Returned by Field for an index out of range, so the caller always gets a reference, here to an
// empty FieldInfo.
const FieldInfo kNoField{};

// A string shorter than the suffix never matches; "orders.NTX" ends with ".ntx".
bool EndsWithNoCase(const std::string& s, std::string_view suffix)
{
    return s.size() >= suffix.size() && ::strcasecmp(s.c_str() + s.size() - suffix.size(), suffix.data()) == 0;
}

// Key expressions compared as Clipper reads them: blanks and letter case do not count.
bool SameKey(std::string_view a, std::string_view b)
{
    // Skips blanks and returns the next character upper-cased, or -1 once the text is used up. So
    // "upper( name )" and "UPPER(NAME)" give the same sequence.
    auto next = [](std::string_view s, std::size_t& i) {
        while (i < s.size() && s[i] == ' ') ++i;
        return i < s.size() ? std::toupper(static_cast<unsigned char>(s[i++])) : -1;
    };
    std::size_t i = 0, j = 0;
    for (;;) {
        // Texts are equal only if both reach -1 together; if one ends first, -1 meets a character
        // and the result is false.
        const int x = next(a, i), y = next(b, j);
        if (x != y) return false;
        if (x < 0) return true;
    }
}

std::string BaseNameOf(const std::string& path)
{
    // Takes the part after the last '/' and drops the last extension: "data/Cust.dbf" gives
    // "Cust". A name without a dot is kept whole, because rfind gives npos.
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

// The engine code for a failed Status, by what was being done.
int CodeFor(const Status& st, int ioCode, int formatCode)
{
    // NotFound is always kOpen. Unsupported in a table (formatCode kData) becomes kFieldType.
    // Range becomes kParm. Any other failure, such as I/O, gives the caller's ioCode.
    switch (st.code()) {
    case Errc::NotFound: return e4::kOpen;
    case Errc::BadFormat: return formatCode;
    case Errc::Unsupported: return formatCode == e4::kData ? e4::kFieldType : formatCode;
    case Errc::Range: return e4::kParm;
    default: return ioCode;
    }
}

}  // namespace

CDataFile::CDataFile() = default;

// Close's code is discarded here, so a failed last commit or flush is only seen if Close is called
// first.
CDataFile::~CDataFile() { (void)Close(); }

bool CDataFile::IsOpen() const { return m_table != nullptr; }

// Returns the code it is given, so callers can write "return Fail(...)". The text replaces any
// earlier one, and the system error is cleared.
int CDataFile::Fail(int code, std::string text) const
{
    m_errorText = std::move(text);
    m_errorSys = 0;
    return code;
}

// Same as above, but takes both the text and the system error number from the Status.
int CDataFile::Fail(int code, const Status& st) const
{
    m_errorText = st.message();
    m_errorSys = st.sysError();
    return code;
}

// Writes an empty .dbf (and an empty .dbt when a field is a memo), then opens it through Open, so
// the new table is acquired and the state is set as for any open.
int CDataFile::Create(const std::string& path, const std::vector<FieldInfo>& fields, std::uint8_t driver)
{
    if (int rc = Close(); rc < 0) return rc;
    bool hasMemo = false;
    for (const FieldInfo& f : fields) hasMemo = hasMemo || f.type == FieldType::Memo;
    if (Status st = CDbfFile::CreateEmpty(path + ".dbf", fields, driver); !st.ok())
        return Fail(st.code() == Errc::Io ? e4::kCreate : e4::kFieldName, st);
    if (hasMemo) {
        // The memo file takes the table's extension case ("x.dbt" beside "x.dbf"), where other
        // xBase tools on this system look for it; a memo file of another spelling would be
        // found in its place, so it goes first.
        if (Status st = RemoveNoCase(path + ".dbt"); !st.ok()) return Fail(e4::kCreate, st);
        if (Status st = CMemoFile::CreateEmpty(path + ".dbt"); !st.ok()) return Fail(e4::kCreate, st);
    }
    // Returns Open's code; a create that succeeded can still fail to open.
    return Open(path);
}

// Closes any open table first; a close that fails stops the open and returns its code.
int CDataFile::Open(const std::string& path)
{
    if (int rc = Close(); rc < 0) return rc;
    // An empty result means no file of that name was found.
    std::string found = FindNoCase(path + ".dbf");
    if (found.empty()) return Fail(e4::kOpen, "no table " + path + ".dbf");
    // The table comes as a shared pointer; other CDataFile objects may hold the same one, as the
    // use_count checks in Close and Abandon show.
    Result<std::shared_ptr<CSharedTable>> table = CSharedTable::Acquire(found);
    if (!table.ok()) return Fail(CodeFor(table.status(), e4::kOpen, e4::kData), table.status());
    m_table = std::move(table.value());
    m_errorText.clear();
    m_errorSys = 0;
    const CDbfFile& dbf = m_table->Dbf();
    // These are notes, not failures: Open still returns 0, and the text tells the caller how many
    // rows will be read.
    if (dbf.ZeroRowsFrom() != 0)
        m_errorText = found + ": the header counts " + std::to_string(dbf.CountFound()) + " rows, those from row " +
                      std::to_string(dbf.ZeroRowsFrom()) + " on hold only zero bytes (never written); " +
                      std::to_string(dbf.RecordCount()) + " are read";
    else if (dbf.CountWasCut())
        m_errorText = found + ": the header counts more rows than the file holds; " + std::to_string(dbf.RecordCount()) +
                      " are read";
    m_selected = nullptr;
    // Record number 0 means no row has been stood on yet; Skip refuses to move from it, and Delete
    // and the assigns do nothing or fail.
    m_recno = 0;
    m_eof = m_bof = m_appending = m_changed = false;
    // A blank row of the table's record length, so field reads before any move give blanks.
    m_buffer.assign(m_table->Dbf().RecordLength(), ' ');
    m_stored = m_buffer;
    // One slot per field, indexed by field number, for memo text waiting to be written.
    m_memoText.assign(m_table->Dbf().Fields().size(), {});
    m_memoChanged.clear();
    return 0;
}

// Commits the pending row first. Only the last holder of the shared table flushes it.
int CDataFile::Close()
{
    if (!m_table) return 0;
    int rc = Commit();
    // If the commit failed while the appended row was still out of the tags, the shared table's
    // mark on it must go before this object does.
    if (m_unindexed) LeaveUncommittedRow();  // the commit failed
    if (m_table.use_count() == 1)
        if (Status st = m_table->Flush(); !st.ok() && rc >= 0) rc = Fail(CodeFor(st, e4::kWrite, e4::kIndex), st);
    m_table.reset();
    m_selected = m_cursorTag = nullptr;
    // kUnique passes through as a refused change. Other positive codes collapse to 0, and negative
    // codes are kept.
    return rc == r4::kUnique ? rc : std::min(rc, 0);
}

void CDataFile::Abandon()
{
    if (!m_table) return;
    // Clearing the tags of the last holder means the table is dropped without any tree being
    // written.
    if (m_table.use_count() == 1) m_table->Tags().clear();  // no tree of ours reaches disk
    else if (m_unindexed) LeaveUncommittedRow();  // the other opens keep the table
    m_table.reset();
    // Pending edits are dropped, not committed.
    m_appending = m_changed = m_unindexed = false;
    m_memoChanged.clear();
    m_selected = m_cursorTag = nullptr;
}

void CDataFile::LeaveUncommittedRow()
{
    // The shared table's mark of the row points into this object, which another open indexing
    // the row would write to once this one is gone: it goes, and the tags are built anew to
    // hold the row.
    m_table->RemoveUnindexed(m_recno);
    for (auto& t : m_table->Tags()) t->DropTree();
    // After this, Commit treats the row as indexed again, and the rebuilt tags are to hold it.
    m_unindexed = false;
}

// --- tags -------------------------------------------------------------------------------------

int CDataFile::OpenIndex(const std::string& path, CTag** tag)
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    // A path without ".ntx" in any case gets upper-case ".NTX" appended: "ORDERS" becomes
    // "ORDERS.NTX", while "orders.ntx" is kept.
    std::string name = EndsWithNoCase(path, ".ntx") ? path : path + ".NTX";
    std::string found = FindNoCase(name);
    if (found.empty()) return Fail(e4::kOpen, "no index " + name);
    // The resolved path makes two spellings of one file name the same tag. A tag already open from
    // that file is returned as it is, without being read again.
    const std::string real = RealPathOf(found);
    if (CNtxTag* open = m_table->TagByPath(real)) {
        if (tag) *tag = open;
        return 0;
    }
    CFile file;
    if (Status st = file.Open(real); !st.ok()) return Fail(e4::kOpen, st);
    // Only the first page is read; a shorter file leaves a shorter page, and the header parse
    // judges it against the file size.
    std::string page(kNtxPageSize, '\0');
    std::size_t got = 0;
    if (Status st = file.ReadAt(0, page.data(), page.size(), got); !st.ok()) return Fail(e4::kRead, st);
    page.resize(got);
    Result<std::uint64_t> size = file.Size();
    if (!size.ok()) return Fail(e4::kLen, size.status());
    Result<NtxHeader> header = ParseNtxHeader(page, *size);
    // On any header failure the file is rejected as an index.
    if (!header.ok()) return Fail(e4::kIndex, real + ": " + header.status().message());
    Result<CKeyExpression> expr = CKeyExpression::Parse(header->expression, m_table->Dbf().Fields());
    if (!expr.ok())
        return Fail(expr.status().code() == Errc::NotFound ? e4::kDataName : e4::kUnrecFunction, real + ": " + expr.status().message());
    // A key size that differs from the expression's length means the file was not built for this
    // key on this table.
    if (expr->Length() != header->keySize)
        return Fail(e4::kIndex, real + ": key size " + std::to_string(header->keySize) + " does not match \"" +
                                    header->expression + "\"");
    // The tag starts without a tree. It only gets the file's tree below; otherwise the comment at
    // 291 says it is rebuilt from the table.
    auto made = std::make_unique<CNtxTag>(real, BaseNameOf(found), std::move(expr.value()), header->unique, header->version);
    // Only a file written in step with the table as it stands is used as it is. A table that
    // this session changed already has moved on from every file not opened before the change.
    Result<NtxSyncMark> mark = m_table->CurrentMark();
    // The file's sync mark must equal the table's current mark, and the table must be unchanged
    // this session.
    if (!m_table->Changed() && mark.ok() && header->hasSyncMark && header->sync == *mark) {
        Result<std::unique_ptr<CNtxTree>> tree = CNtxTree::Adopt(std::move(file), std::move(header.value()), std::move(page), *size);
        if (tree.ok()) made->SetTree(std::move(tree.value()));
        else m_errorText = tree.status().message() + "; it is rebuilt from the table";
    }
    CNtxTag* added = made.get();
    m_table->AddTag(std::move(made));
    if (tag) *tag = added;
    return 0;
}

// rebuilt and tag must point somewhere. A file that is missing, has another key or unique flag,
// has a damaged tree, or is not a usable index for this table, is replaced by a fresh tag built
// from the table. Other failures are returned.
int CDataFile::OpenIndexAs(const std::string& path, const TagInfo& def, CTag** tag, bool* rebuilt)
{
    *rebuilt = false;
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    Result<CKeyExpression> expr = CKeyExpression::Parse(def.expression, m_table->Dbf().Fields());
    if (!expr.ok())
        return Fail(e4::kDataName, m_table->DbfPath() + ": " + expr.status().message() + " (the key of " + def.name + ")");
    const std::string name = EndsWithNoCase(path, ".ntx") ? path : path + ".NTX";
    const std::string found = FindNoCase(name);
    std::string why;
    if (found.empty()) {
        why = "no index " + name;
    } else {
        // Cleared so that any text left after OpenIndex returns 0 can only be OpenIndex's note of
        // a damaged tree.
        m_errorText.clear();
        CTag* opened = nullptr;
        const int rc = OpenIndex(found, &opened);
        // SameKey ignores blanks and case; the unique flag must agree as well.
        if (rc == 0 && (!SameKey(opened->Expression(), def.expression) || opened->Unique() != def.unique)) {
            why = found + ": its key \"" + opened->Expression() + "\"" + (opened->Unique() ? " (unique)" : "") +
                  " is not \"" + def.expression + "\"" + (def.unique ? " (unique)" : "");
        } else if (rc == 0 && !m_errorText.empty()) {
            // Keeps the note without its ending: when "; it is rebuilt" is absent, rfind gives
            // npos and the whole text is kept.
            why = m_errorText.substr(0, m_errorText.rfind("; it is rebuilt"));  // the tree was found damaged
        } else if (rc == 0) {
            *tag = opened;
            return 0;
        } else if (rc == e4::kIndex || rc == e4::kDataName || rc == e4::kUnrecFunction) {
            why = m_errorText;
        } else {
            // Open, read and size failures are not mended by building; they are returned.
            return rc;
        }
    }
    // The new tag uses the existing file's spelling when there is one, otherwise the name made
    // above.
    const std::string real = RealPathOf(found.empty() ? name : found);
    // In place of a tag opened above from the same file (AddTag replaces by path).
    m_table->AddTag(std::make_unique<CNtxTag>(real, def.name, std::move(expr.value()), def.unique, 0));
    *tag = m_table->TagByPath(real);
    *rebuilt = true;
    m_errorText = why + "; " + real + " is built anew from the table";
    return 0;
}

// folder is joined directly to the tag name, so it must end with a separator: "data/" and "CUST"
// give "data/CUST.NTX".
int CDataFile::CreateIndexes(const std::string& folder, const std::vector<TagInfo>& tags)
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    // Any non-zero commit result stops here, kUnique included.
    if (int rc = Commit(); rc != 0) return rc;
    // The table's changes go to disk first, so the new files are written in step with it.
    if (Status st = m_table->Flush(); !st.ok()) return Fail(CodeFor(st, e4::kWrite, e4::kIndex), st);
    std::vector<std::unique_ptr<CNtxTag>> made;
    // Every expression is parsed before anything is built, so one bad key leaves no new file
    // behind.
    for (const TagInfo& t : tags) {
        Result<CKeyExpression> expr = CKeyExpression::Parse(t.expression, m_table->Dbf().Fields());
        if (!expr.ok())
            return Fail(expr.status().code() == Errc::NotFound ? e4::kDataName : e4::kUnrecFunction, expr.status());
        made.push_back(std::make_unique<CNtxTag>(folder + t.name + ".NTX", t.name, std::move(expr.value()), t.unique, 0));
    }
    // Every new tag is built in one pass over the table.
    std::vector<std::unique_ptr<CNtxTag>> kept = std::move(m_table->Tags());
    m_table->Tags().clear();
    for (auto& t : made) m_table->Tags().push_back(std::move(t));
    Status st = m_table->BuildTags();
    made = std::move(m_table->Tags());
    m_table->Tags() = std::move(kept);
    // An I/O failure is a create failure; anything else is a table data failure.
    if (!st.ok()) return Fail(st.code() == Errc::Io ? e4::kCreate : e4::kData, st);
    // Each built file is opened again from disk under its real path, and the tag added for it
    // replaces one of the same path.
    for (auto& t : made) {
        const std::string real = RealPathOf(t->FilePath());
        auto reopened = std::make_unique<CNtxTag>(real, t->Name(), t->KeyExpr(), t->Unique(), t->Tree()->Header().version);
        Result<std::unique_ptr<CNtxTree>> tree = CNtxTree::Open(real);
        if (!tree.ok()) return Fail(CodeFor(tree.status(), e4::kOpen, e4::kIndex), tree.status());
        // The built tag gives up its tree before the reopened tag takes the file's tree.
        t->DropTree();
        reopened->SetTree(std::move(tree.value()));
        m_table->AddTag(std::move(reopened));
    }
    // Cleared so that the next Skip finds its place again through the key, not through a stale
    // cursor.
    m_cursorTag = nullptr;
    return 0;
}

// Matches the name of the same length without regard to case; the first matching tag wins.
CTag* CDataFile::Tag(std::string_view name) const
{
    if (!m_table) return nullptr;
    for (const auto& t : m_table->Tags())
        if (t->Name().size() == name.size() && ::strncasecmp(t->Name().data(), name.data(), name.size()) == 0) return t.get();
    return nullptr;
}

// Only a tag this table owns can be selected. Anything else, or null, clears the selection, and
// moves then go in record order.
void CDataFile::SelectTag(CTag* tag) { m_selected = (tag && m_table && m_table->Owns(tag)) ? tag : nullptr; }

// --- position ---------------------------------------------------------------------------------

std::uint32_t CDataFile::RecCount() const { return m_table ? m_table->Dbf().RecordCount() : 0; }

// Returns the number of unwritten rows, and the number of rows found under a key held twice that
// are live. Rows past the count, rows that cannot be read and deleted rows are not counted.
std::pair<std::uint32_t, std::uint32_t> CDataFile::TakeRowFindings()
{
    if (!m_table) return {};
    const CSharedTable::RowFindings found = m_table->TakeFindings();
    std::uint32_t liveHeldTwice = 0;
    std::string row;
    for (std::uint32_t recno : found.keyHeldTwice)
        if (recno <= RecCount() && m_table->Dbf().ReadRecord(recno, row).ok() && row[0] == kLiveFlag)
            ++liveHeldTwice;
    return {found.unwritten, liveHeldTwice};
}

std::uint32_t CDataFile::RowsLeftOut() const { return m_table ? m_table->Dbf().RowsLeftOut() : 0; }

std::string CDataFile::FilePath() const { return m_table ? m_table->DbfPath() : std::string(); }

int CDataFile::CutToRowsRead()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    // As in Commit and Append, BeforeChange precedes any change to the table's files.
    if (Status st = m_table->BeforeChange(); !st.ok()) return Fail(e4::kWrite, st);
    if (Status st = m_table->Dbf().CutToRowsRead(); !st.ok()) return Fail(e4::kWrite, st);
    return 0;
}

// A failed read leaves the cursor at end of file, not on a half-loaded row.
int CDataFile::LoadRow(std::uint32_t recno)
{
    if (Status st = m_table->Dbf().ReadRecord(recno, m_buffer); !st.ok()) {
        StandAtEof();
        return Fail(CodeFor(st, e4::kRead, e4::kRead), st);
    }
    // The copy is what Commit compares against for old keys. Loading also drops any pending memo
    // texts.
    m_stored = m_buffer;
    m_recno = recno;
    m_eof = m_bof = m_changed = m_appending = false;
    m_memoChanged.clear();
    return 0;
}

void CDataFile::StandAtEof()
{
    // End of file stands one past the last row, as in xBase: with 10 rows, m_recno becomes 11.
    m_recno = RecCount() + 1;
    m_eof = true;
    m_bof = m_changed = m_appending = false;
    m_buffer.assign(m_table->Dbf().RecordLength(), ' ');
    m_stored = m_buffer;
    m_memoChanged.clear();
}

int CDataFile::Top() { return GoEnd(true); }

int CDataFile::Bottom() { return GoEnd(false); }

// A warning from the tree that is still pending is put in front, "warning; then: failure", so the
// note of a repair is not lost.
int CDataFile::TreeFailure(const Status& st)
{
    std::string text = st.message();
    if (std::string warning = m_table->TakeWarning(); !warning.empty()) text = warning + "; then: " + text;
    return Fail(CodeFor(st, e4::kRead, e4::kIndex), text);
}

// Each warning is both added to m_repairs, joined by "; ", and made the current text.
void CDataFile::TakeTreeWarning()
{
    if (std::string warning = m_table->TakeWarning(); !warning.empty()) {
        m_repairs += (m_repairs.empty() ? "" : "; ") + warning;
        m_errorText = std::move(warning);
    }
}

// The kept cursor is used only if this same tag made it, its tree is present, it still stands on
// an entry, and that entry is the current row.
bool CDataFile::CursorOnRow(CNtxTag& tag) const
{
    return m_cursorTag == &tag && tag.Tree() && tag.Tree()->Current(m_cursor) && m_cursor.AtEntry() &&
           m_cursor.recno == m_recno && !m_eof;
}

// Commits first, and any non-zero result, kUnique included, stops the move. Every tree read in
// this file is preceded by IndexAppended(this).
int CDataFile::GoEnd(bool first)
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    if (auto* tag = static_cast<CNtxTag*>(m_selected)) {
        Status st = m_table->IndexAppended(this);
        if (st.ok()) st = m_table->ReadTree(*tag, [&](CNtxTree& tree) { return first ? tree.First(m_cursor) : tree.Last(m_cursor); });
        if (!st.ok()) return TreeFailure(st);
        TakeTreeWarning();
        m_cursorTag = tag;
        // An empty tag gives end of file.
        if (!m_cursor.AtEntry()) return StandAtEof(), r4::kEof;
        return LoadRow(m_cursor.recno);
    }
    // Without a tag: row 1 or the last row, and an empty table gives end of file.
    if (RecCount() == 0) return StandAtEof(), r4::kEof;
    return LoadRow(first ? 1 : RecCount());
}

int CDataFile::Skip(long n)
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    // Skipping needs a starting row: some move must have come first.
    if (m_recno == 0) return Fail(e4::kInfo, "skip before the table stands on a row");
    if (n == 0) return 0;
    auto* tag = static_cast<CNtxTag*>(m_selected);
    if (!tag) {
        // Record order counts from RecCount()+1 at end of file: with 10 rows, Skip(-1) from end of
        // file loads row 10. Skip(-3) from row 2 gives -1, so it loads row 1 and returns kBof.
        const std::int64_t target = static_cast<std::int64_t>(m_eof ? RecCount() + 1 : m_recno) + n;
        if (target > static_cast<std::int64_t>(RecCount())) return StandAtEof(), r4::kEof;
        if (target < 1) {
            // An empty table both stands at end of file and reports kBof.
            if (RecCount() == 0) return StandAtEof(), r4::kBof;
            if (int rc = LoadRow(1); rc != 0) return rc;
            m_bof = true;
            return r4::kBof;
        }
        return LoadRow(static_cast<std::uint32_t>(target));
    }
    bool bof = false;
    CNtxCursor& c = m_cursor;
    Status st = m_table->IndexAppended(this);
    if (st.ok()) st = m_table->ReadTree(*tag, [&](CNtxTree& tree) -> Status {
        bof = false;
        // From a row the tag does not hold under its key, the entry found is already the next one.
        bool exact = true;
        // From end of file there is no entry to leave: forward finds nothing, and Prev from End
        // reaches the last entry.
        if (m_eof) {
            c.where = CNtxCursor::Where::End;
            exact = false;
        } else if (!CursorOnRow(*tag)) {
            // m_stored equals m_buffer here, since Commit ran; the row is found again by its key
            // and record number.
            const std::string key = tag->KeyExpr().Evaluate(m_stored, m_table->Cp());
            if (Status s = tree.Find(c, key, m_recno); !s.ok()) return s;
            exact = c.AtEntry() && c.recno == m_recno && c.key == key;
        }
        if (n > 0) {
            // When the row was not found exactly, the cursor already stands on the next entry, so
            // Skip(1) takes no further step.
            for (long steps = exact ? n : n - 1; steps > 0 && c.AtEntry(); --steps)
                if (Status s = tree.Next(c); !s.ok()) return s;
            return {};
        }
        for (long i = 0; i < -n; ++i) {
            if (Status s = tree.Prev(c); !s.ok()) return s;
            // Running off the front stops on the first entry and reports kBof, as record order
            // does.
            if (c.where == CNtxCursor::Where::BeforeFirst) {
                bof = true;
                return tree.First(c);
            }
        }
        return {};
    });
    if (!st.ok()) return TreeFailure(st);
    TakeTreeWarning();
    m_cursorTag = tag;
    // Only an empty tag can leave a backward skip off an entry.
    if (!c.AtEntry()) return StandAtEof(), n < 0 ? r4::kBof : r4::kEof;  // past the end, or an empty tag
    if (int rc = LoadRow(c.recno); rc != 0) return rc;
    m_bof = bof;
    return bof ? r4::kBof : 0;
}

int CDataFile::Go(std::uint32_t recno)
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    // An out-of-range number returns kEntry without text, and the cursor stays where it was.
    if (recno < 1 || recno > RecCount()) return r4::kEntry;
    return LoadRow(recno);
}

int CDataFile::GoEof()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    StandAtEof();
    return 0;
}

int CDataFile::Seek(std::string_view key)
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    auto* tag = static_cast<CNtxTag*>(m_selected);
    if (!tag) return Fail(e4::kTagName, "seek without a selected tag");
    // The text is cut to the key's length. Find with record number 0 stands on the first entry
    // whose key is not less than the text.
    key = key.substr(0, tag->KeyLength());
    Status st = m_table->IndexAppended(this);
    if (st.ok()) st = m_table->ReadTree(*tag, [&](CNtxTree& tree) { return tree.Find(m_cursor, key, 0); });
    if (!st.ok()) return TreeFailure(st);
    TakeTreeWarning();
    m_cursorTag = tag;
    if (!m_cursor.AtEntry()) return StandAtEof(), r4::kEof;
    if (int rc = LoadRow(m_cursor.recno); rc != 0) return rc;
    // A partial key matches its prefix: "SMI" finds "SMITH" and gives 0. A key that does not begin
    // with the text gives kAfter, standing on that next row.
    return m_cursor.key.compare(0, key.size(), key) == 0 ? 0 : r4::kAfter;
}

int CDataFile::KeyRecnos(std::string_view key, std::vector<std::uint32_t>& recnos)
{
    // Cleared first, so a failure leaves it empty. The cursor and current row do not move.
    recnos.clear();
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    auto* tag = static_cast<CNtxTag*>(m_selected);
    if (!tag) return Fail(e4::kTagName, "key walk without a selected tag");
    Status st = m_table->IndexAppended(this);
    if (st.ok()) st = m_table->ReadTree(*tag, [&](CNtxTree& tree) { return tree.FindAll(key, recnos); });
    if (!st.ok()) return TreeFailure(st);
    TakeTreeWarning();
    return 0;
}

int CDataFile::AnyKeyRecno(std::string_view key, std::uint32_t& recno)
{
    // 0 means no row holds the key, since record numbers start at 1. A local cursor is used, so
    // the current position is kept.
    recno = 0;
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    auto* tag = static_cast<CNtxTag*>(m_selected);
    if (!tag) return Fail(e4::kTagName, "key probe without a selected tag");
    Status st = m_table->IndexAppended(this);
    if (st.ok()) st = m_table->ReadTree(*tag, [&](CNtxTree& tree) -> Status {
        CNtxCursor c;
        if (Status s = tree.FindAny(c, key); !s.ok()) return s;
        recno = c.AtEntry() ? c.recno : 0;
        return {};
    });
    if (!st.ok()) return TreeFailure(st);
    TakeTreeWarning();
    return 0;
}

std::string CDataFile::KeyText() const
{
    if (!m_table || !m_selected) return {};
    // Evaluated on the buffer, so uncommitted edits show in the key.
    return static_cast<CNtxTag*>(m_selected)->KeyExpr().Evaluate(m_buffer, m_table->Cp());
}

// --- the current row ------------------------------------------------------------------------

bool CDataFile::Deleted() const { return !m_buffer.empty() && m_buffer[0] == kDeletedFlag; }

void CDataFile::Delete()
{
    // Does nothing at end of file (unless appending), before any row, or on a row already deleted,
    // so m_changed is set only for a real change. The flag is written at the next Commit.
    if (!m_table || (m_eof && !m_appending) || m_recno == 0 || Deleted()) return;
    m_buffer[0] = kDeletedFlag;
    m_changed = true;
}

void CDataFile::Recall()
{
    // The same guards as Delete, for a row that is deleted.
    if (!m_table || (m_eof && !m_appending) || m_recno == 0 || !Deleted()) return;
    m_buffer[0] = kLiveFlag;
    m_changed = true;
}

int CDataFile::Unlock()
{
    // No locks are taken, so unlocking only commits the pending row.
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    return Commit();
}

int CDataFile::Flush()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    if (Status st = m_table->Flush(); !st.ok()) return Fail(CodeFor(st, e4::kWrite, e4::kIndex), st);
    return 0;
}

bool CDataFile::HoldsKeyForOther(CNtxTag& tag, const std::string& key, std::uint32_t recno, int& rc)
{
    // On a failure, rc is set and false is returned, so callers must check rc before the result.
    rc = 0;
    bool held = false;
    Status st = m_table->ReadTree(tag, [&](CNtxTree& tree) -> Status {
        Result<bool> found = tree.HoldsKeyForOther(key, recno);
        if (!found.ok()) return found.status();
        held = *found;
        return {};
    });
    if (!st.ok()) {
        rc = TreeFailure(st);
        return false;
    }
    if (held) return true;
    std::string row;
    // Rows appended but not yet in the tags are checked by reading each row and evaluating its
    // key; the row being changed is skipped.
    for (std::uint32_t other : m_table->Unindexed()) {
        if (other == recno) continue;
        if (Status read = m_table->Dbf().ReadRecord(other, row); !read.ok()) {
            rc = Fail(CodeFor(read, e4::kRead, e4::kRead), read);
            return false;
        }
        if (tag.KeyExpr().Evaluate(row, m_table->Cp()) == key) return true;
    }
    return false;
}

int CDataFile::Commit()
{
    // A row being appended is not here yet, and Append writes it. With nothing pending there is
    // nothing to do.
    if (!m_table || m_appending || (!m_changed && m_memoChanged.empty() && !m_unindexed)) return 0;
    // Pending edits on a position that is not a row are dropped without being written.
    if (m_eof || m_recno < 1 || m_recno > RecCount()) {
        m_changed = false;
        m_memoChanged.clear();
        return 0;
    }
    auto& tags = m_table->Tags();
    std::vector<std::string> oldKeys, newKeys;
    for (const auto& t : tags) {
        // An empty old key stands for "no entry to erase", which is the case for a row not yet in
        // the tags.
        oldKeys.push_back(m_unindexed ? std::string() : t->KeyExpr().Evaluate(m_stored, m_table->Cp()));
        newKeys.push_back(t->KeyExpr().Evaluate(m_buffer, m_table->Cp()));
    }
    int refused = 0;
    for (std::size_t i = 0; i < tags.size() && refused == 0; ++i) {
        // A unique tag is checked only when its key changes, or for every unique tag when the row
        // is not yet in the tags.
        if (!tags[i]->Unique() || (!m_unindexed && oldKeys[i] == newKeys[i])) continue;
        int rc = 0;
        const bool held = HoldsKeyForOther(*tags[i], newKeys[i], m_recno, rc);
        if (rc != 0) return rc;
        if (!held) continue;
        // The first refusal ends the checks; its text names the tag and the row.
        refused = Fail(r4::kUnique, m_table->DbfPath() + ": tag " + tags[i]->Name() + " already holds the key of row " +
                                        std::to_string(m_recno));
    }
    if (refused != 0) {
        // The refused change is dropped: nothing of it is written.
        m_buffer = m_stored;
        m_changed = false;
        m_memoChanged.clear();
        // A row already in the tags returns kUnique with nothing written.
        if (!m_unindexed) return refused;
        // An appended row still goes into the tags as it was appended.
        for (std::size_t i = 0; i < tags.size(); ++i) newKeys[i] = tags[i]->KeyExpr().Evaluate(m_buffer, m_table->Cp());
    }
    if (Status st = m_table->BeforeChange(); !st.ok()) return Fail(e4::kWrite, st);
    // Memos go first, so the record written next carries their new block references.
    if (int rc = WriteMemos(); rc != 0) return rc;
    if (Status st = m_table->Dbf().WriteRecord(m_recno, m_buffer); !st.ok()) return Fail(e4::kWrite, st);
    // The row is written first: a tree change that fails half done is mended by building the
    // file from the table, which then already holds the row.
    if (m_unindexed) {
        m_table->RemoveUnindexed(m_recno);
        m_unindexed = false;
    }
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // Tags whose key is unchanged are skipped. Rows not yet in the tags have empty old keys,
        // so each of them is inserted.
        if (!oldKeys[i].empty() && oldKeys[i] == newKeys[i]) continue;
        const std::string& oldKey = oldKeys[i];
        const bool erase = !oldKey.empty();
        Status st = m_table->ChangeTree(*tags[i], [&](CNtxTree& tree) -> Status {
            if (erase)
                if (Result<bool> erased = tree.Erase(oldKey, m_recno); !erased.ok()) return erased.status();
            return tree.Insert(newKeys[i], m_recno);
        });
        if (!st.ok()) return Fail(CodeFor(st, e4::kWrite, e4::kIndex), st);
    }
    // Reached only when every tree change succeeded; on failure m_changed stays set.
    m_stored = m_buffer;
    m_changed = false;
    return refused;
}

// Non-empty text is appended to the memo file and the field gets its block number. Empty text
// writes the reference of block 0, which ReadMemo reads as no memo only when the field is blank.
int CDataFile::WriteMemos()
{
    for (int field : m_memoChanged) {
        std::uint32_t block = 0;
        if (!m_memoText[field].empty())
            if (Status st = m_table->Memo()->Append(m_memoText[field], block); !st.ok()) return Fail(e4::kWrite, st);
        const DbfField& f = m_table->Dbf().Fields()[field];
        m_buffer.replace(f.offset, f.info.width, MemoReference(block));
        m_memoText[field].clear();
    }
    m_memoChanged.clear();
    return 0;
}

// Commits first. The new row starts as a copy of the current fields and lives only in the buffer;
// m_recno names the number it will get.
int CDataFile::AppendStart()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    // The new row starts as a copy of the current one, without its memos.
    for (const DbfField& f : m_table->Dbf().Fields())
        if (f.info.type == FieldType::Memo) m_buffer.replace(f.offset, f.info.width, MemoReference(0));
    // The first byte is the deletion flag, so the new row always starts live.
    m_buffer[0] = kLiveFlag;
    m_memoChanged.clear();
    m_appending = true;
    m_eof = m_bof = false;
    m_recno = RecCount() + 1;
    return 0;
}

// Every field is blanked; the flag byte is kept. Pending memo texts are dropped.
void CDataFile::Blank()
{
    if (!m_table || m_buffer.empty()) return;
    std::fill(m_buffer.begin() + 1, m_buffer.end(), ' ');
    m_memoChanged.clear();
    m_changed = true;
}

int CDataFile::Append()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (!m_appending) return Fail(e4::kInfo, "append without AppendStart");
    auto& tags = m_table->Tags();
    // The row-number passed as the row's own keeps HoldsKeyForOther from skipping any existing
    // row.
    const std::uint32_t recno = RecCount() + 1;
    for (const auto& t : tags) {
        if (!t->Unique()) continue;
        int rc = 0;
        const std::string key = t->KeyExpr().Evaluate(m_buffer, m_table->Cp());
        const bool held = HoldsKeyForOther(*t, key, recno, rc);
        if (rc != 0) return rc;
        if (held) return Fail(r4::kUnique, m_table->DbfPath() + ": tag " + t->Name() + " already holds the new row's key");
    }
    if (Status st = m_table->BeforeChange(); !st.ok()) return Fail(e4::kWrite, st);
    if (int rc = WriteMemos(); rc != 0) return rc;
    // The row waits in memory, out of the tags, until it is committed with its fields: it is
    // written once, and its keys go into the tags once.
    if (Status st = m_table->Dbf().AppendRecord(m_buffer); !st.ok()) return Fail(e4::kWrite, st);
    // The shared table keeps the record number with this object's flag; LeaveUncommittedRow takes
    // the entry away before this object goes.
    m_table->AddUnindexed(recno, this, m_unindexed);
    m_stored = m_buffer;
    m_recno = recno;
    m_unindexed = true;
    m_appending = m_changed = m_eof = m_bof = false;
    return 0;
}

// --- fields -----------------------------------------------------------------------------------

int CDataFile::FieldCount() const { return m_table ? static_cast<int>(m_table->Dbf().Fields().size()) : 0; }

const FieldInfo& CDataFile::Field(int index) const
{
    // Any index out of range, or a closed table (FieldCount 0), gives the empty FieldInfo.
    if (index < 0 || index >= FieldCount()) return kNoField;
    return m_table->Dbf().Fields()[index].info;
}

int CDataFile::FieldIndex(std::string_view name) const
{
    // A case-insensitive match of the whole name; -1 means no such field, or no open table.
    for (int i = 0; i < FieldCount(); ++i) {
        const std::string& n = m_table->Dbf().Fields()[i].info.name;
        if (n.size() == name.size() && ::strncasecmp(n.data(), name.data(), n.size()) == 0) return i;
    }
    return -1;
}

// The view points into the buffer, so it shows uncommitted edits and is only valid until the
// buffer changes.
std::string_view CDataFile::FieldBytes(int index) const { return FieldBytesOf(m_buffer, index); }

int CDataFile::ReadRows(std::uint32_t first, std::uint32_t count, std::string& rows) const
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    // Raw rows are read in one call, and the cursor does not move.
    if (Status st = m_table->Dbf().ReadRecords(first, count, rows); !st.ok())
        return Fail(CodeFor(st, e4::kRead, e4::kRead), st);
    return 0;
}

std::string_view CDataFile::FieldBytesOf(std::string_view row, int index) const
{
    if (index < 0 || index >= FieldCount()) return {};
    const DbfField& f = m_table->Dbf().Fields()[index];
    // The offset is clamped to the row's size, so a short row gives a short or empty view.
    return row.substr(std::min<std::size_t>(row.size(), f.offset), f.info.width);
}

int CDataFile::AssignField(int index, std::string_view value)
{
    // Memo fields go through AssignMemo. A value is only taken with a current row or an append in
    // progress.
    if (index < 0 || index >= FieldCount()) return Fail(e4::kParm, "no field " + std::to_string(index));
    const DbfField& f = m_table->Dbf().Fields()[index];
    if (f.info.type == FieldType::Memo) return Fail(e4::kFieldType, f.info.name + " is a memo field");
    if (!m_appending && (m_eof || m_recno == 0)) return Fail(e4::kInfo, "no current row to assign " + f.info.name);
    // Cut to the field width and padded with blanks: width 5 and "AB" give "AB   ".
    std::string stored(CutToWidth(value, m_table->Cp(), f.info.width));
    stored.resize(f.info.width, ' ');
    m_buffer.replace(f.offset, f.info.width, stored);
    m_changed = true;
    return 0;
}

int CDataFile::ReadMemo(int index, std::string& out) const
{
    MemoDamage unused;
    return ReadMemo(index, out, unused);
}

int CDataFile::ReadMemo(int index, std::string& out, MemoDamage& damage) const
{
    out.clear();
    damage = MemoDamage::None;
    if (index < 0 || index >= FieldCount()) return Fail(e4::kParm, "no field " + std::to_string(index));
    const DbfField& f = m_table->Dbf().Fields()[index];
    if (f.info.type != FieldType::Memo) return Fail(e4::kFieldType, f.info.name + " is not a memo field");
    // Text assigned but not yet written is returned as it is.
    for (int pending : m_memoChanged)
        if (pending == index) return out = m_memoText[index], 0;
    const std::string_view stored = FieldBytes(index);
    const std::int64_t block = MemoBlockOf(stored);
    if (block < 0) {
        damage = MemoDamage::NotANumber;
        return Fail(e4::kData, m_table->DbfPath() + ": memo reference of row " + std::to_string(m_recno) + " is not a number");
    }
    // Blanks name no memo; a written 0 names the file's header, where no memo can start.
    if (block == 0 && stored.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos) {
        damage = MemoDamage::HeaderBlock;
        return Fail(e4::kData, m_table->DbfPath() + ": memo reference of row " + std::to_string(m_recno) +
                                   " is block 0, the memo file's header");
    }
    if (block == 0) return 0;
    // Reads the memo in the block that the field names.
    if (Status st = m_table->Memo()->Read(static_cast<std::uint32_t>(block), out, damage); !st.ok())
        return Fail(CodeFor(st, e4::kRead, e4::kData), st);
    return 0;
}

// Only the kind of damage is kept; the read's code and text are discarded, though m_errorText is
// still set.
MemoDamage CDataFile::MemoDamageOf(int index) const
{
    std::string unused;
    MemoDamage damage = MemoDamage::None;
    (void)ReadMemo(index, unused, damage);
    return damage;
}

bool CDataFile::MemoFileLooksDamaged() const { return m_table && m_table->Memo() && m_table->Memo()->LooksDamaged(); }

std::string CDataFile::MemoPath() const { return m_table && m_table->Memo() ? m_table->MemoPath() : std::string(); }

int CDataFile::AssignMemo(int index, std::string_view value)
{
    if (index < 0 || index >= FieldCount()) return Fail(e4::kParm, "no field " + std::to_string(index));
    const DbfField& f = m_table->Dbf().Fields()[index];
    if (f.info.type != FieldType::Memo) return Fail(e4::kFieldType, f.info.name + " is not a memo field");
    if (!m_appending && (m_eof || m_recno == 0)) return Fail(e4::kInfo, "no current row to assign " + f.info.name);
    // The end mark inside a memo would cut it short when read back.
    if (value.find(kMemoEnd) != std::string_view::npos) return Fail(e4::kParm, f.info.name + ": text holds the memo end mark");
    // A memo no reader would take back is refused before it is written.
    if (value.size() >= kMemoReadLimit) return Fail(e4::kParm, f.info.name + ": text is longer than a memo may be");
    // The text waits here until Commit or Append writes it through WriteMemos.
    m_memoText[index] = std::string(value);
    // A field assigned twice is listed once; the later text replaces the earlier one.
    bool listed = false;
    for (int pending : m_memoChanged) listed = listed || pending == index;
    if (!listed) m_memoChanged.push_back(index);
    m_changed = true;
    return 0;
}

// --- filter -------------------------------------------------------------------------------------

int CDataFile::MakeFilter(std::string_view fieldName, std::string_view value, FieldEquals& out) const
{
    // The field name is matched without regard to case; an unknown name gives kDataName.
    const int index = FieldIndex(fieldName);
    if (index < 0) return Fail(e4::kDataName, "filter names no field " + std::string(fieldName));
    out.field = index;
    out.value = std::string(value);
    return 0;
}

// The value must be the start of the field, with only blanks after it: a field "AB   " matches
// "AB" or "AB ", but not "A", because "B" is left over.
bool CDataFile::Matches(const FieldEquals& filter) const
{
    const std::string_view stored = FieldBytes(filter.field);
    // A field index of -1 gives an empty view, and this guard makes it never match.
    if (filter.field < 0 || filter.value.size() > stored.size()) return false;
    if (stored.substr(0, filter.value.size()) != filter.value) return false;
    return stored.find_first_not_of(' ', filter.value.size()) == std::string_view::npos;
}

// --- whole-file operations --------------------------------------------------------------------

int CDataFile::Pack()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    // Record numbers change with the pack, so the cursor is left at end of file.
    if (Status st = PackTable(*m_table); !st.ok()) return Fail(CodeFor(st, e4::kWrite, e4::kData), st);
    StandAtEof();
    return 0;
}

int CDataFile::MemoCompress()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    // A table with no memo file has nothing to compress, and this still counts as success.
    if (!m_table->Memo()) return 0;
    if (Status st = CompressMemos(*m_table); !st.ok()) return Fail(CodeFor(st, e4::kWrite, e4::kData), st);
    if (m_eof || m_recno < 1 || m_recno > RecCount()) return StandAtEof(), 0;
    // The row is loaded again, so its memo references agree with the rewritten memo file.
    return LoadRow(m_recno);
}

int CDataFile::Reindex()
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    // The table is flushed before the tags are rebuilt.
    Status st = m_table->Flush();
    if (st.ok()) st = m_table->RebuildTags();
    if (!st.ok()) return Fail(CodeFor(st, e4::kWrite, e4::kData), st);
    return 0;
}

bool CDataFile::IndexesNeedBuilding() const { return m_table && m_table->HasTagsToBuild(); }

// progress is handed to BuildTags as done and total counts.
int CDataFile::BuildIndexes(const std::function<void(std::uint32_t done, std::uint32_t total)>& progress)
{
    if (!m_table) return Fail(e4::kInfo, "no table is open");
    if (int rc = Commit(); rc != 0) return rc;
    if (Status st = m_table->BuildTags(progress); !st.ok()) return Fail(CodeFor(st, e4::kWrite, e4::kData), st);
    return 0;
}

// With no table open, the answer is Cp1252.
CodePage CDataFile::CodePageOf() const { return m_table ? m_table->Cp() : CodePage::Cp1252; }

// With no table open, the driver byte is 0.
std::uint8_t CDataFile::Driver() const { return m_table ? m_table->Dbf().Header().driver : 0; }

}  // namespace xbase
