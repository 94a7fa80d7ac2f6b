/*
 * Wraps one xbase data file with its open index tags, and gives the database code row navigation,
 * keyed lookups and field access in UTF-8. Navigation passes over deleted rows and, when a
 * field-equals filter is set, over rows the filter rejects, so First, Skip and the seeks stop on
 * valid rows or at end of file. Engine failures go to the global error list, and the methods
 * return string ids; indexes the engine rebuilt are reported through TellIndexRepairs. Opening,
 * creating and reindexing work against an alias-slot mask that the caller owns, and the slot is
 * given back on failure, close or abandon. Text is converted between UTF-8 and the file's code
 * page on each read and write, and SetText refuses text the code page cannot hold before anything
 * is assigned.
 */
#include "database/Table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <system_error>

#include "database/ErrorCodes.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/StorableText.h"
#include "database/StringHelpers.h"
#include "seams/IUserInterface.h"
#include "platform/CodePage.h"
#include "platform/TextTrim.h"
#include "platform/TextFormat.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "Table";

bool SameNoCase(std::string_view a, std::string_view b)
{
    // The lengths are compared first, so the character comparison never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Every file of `folder` whose name matches `name` without regard to case: folders copied
// from Windows keep whatever spelling their files had.
std::vector<fs::path> FilesAnyCase(const std::string& folder, std::string_view name)
{
    std::vector<fs::path> found;
    std::error_code ec;
    // Iterating with an error code means a missing or unreadable folder gives an empty list
    // instead of an exception, and the walk stops at the first error.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (SameNoCase(it->path().filename().string(), name)) found.push_back(it->path());
    return found;
}

void RemoveAnyCase(const std::string& folder, std::string_view name)
{
    std::error_code ec;
    // Every spelling found is removed, for example both "A.NTX" and "a.ntx". Removal errors are
    // ignored.
    for (const fs::path& p : FilesAnyCase(folder, name)) fs::remove(p, ec);
}

bool IsEightDigits(std::string_view text)
{
    // Only the shape is checked here; SetDate stores any eight digits, even ones that name no real
    // day.
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<xbase::FieldInfo> EngineFields(std::span<const FieldDef> fields)
{
    std::vector<xbase::FieldInfo> out;
    for (const FieldDef& f : fields)
        out.push_back({f.name, f.type, static_cast<std::uint8_t>(f.width)});
    return out;
}

// The engine's own words when it has them (they name the file and what is wrong with it),
// after the cause in the user's words when the system refused it; else the path the layer
// asked for.
std::string EngineDetail(const xbase::CDataFile& data, const std::string& path)
{
    // With no engine text, the detail is just the path the caller passes in; PushEngine passes ""
    // there.
    return data.ErrorText().empty() ? path : FailureText(theGlobals, data.ErrorText(), data.ErrorSysError());
}

}  // namespace

CTable::CTable() = default;
CTable::~CTable() = default;

CodePage CTable::GetCodePage() const
{
    // With no file open, conversions fall back to Cp1252.
    return m_pData ? m_pData->CodePageOf() : CodePage::Cp1252;
}

StringId CTable::PushEngine(int code, int line) const
{
    // Success codes come through here too, so a rebuild met by a successful call is still told.
    TellIndexRepairs();
    // A failure says its cause, in the engine's words and the user's.
    if (code >= 0 || !m_pData || m_pData->ErrorText().empty())
        return theGlobals.m_ErrorList.AddCodeBaseError(code, "%s %d", kTag, line);
    return theGlobals.m_ErrorList.AddCodeBaseError(code, "%s (%s %d)", EngineDetail(*m_pData, "").c_str(), kTag, line);
}

// A read that met a damaged index file had the file built anew from the table and read again,
// so what it returned is whole; the user hears which file it was, once.
void CTable::TellIndexRepairs() const
{
    if (!m_pData) return;
    const std::string why = m_pData->TakeIndexRepairs();
    if (why.empty()) return;
    theGlobals.m_ErrorList.Tell(mb::kIconExclamation, theGlobals.String(ids::kIndexesRebuiltAtOpen) + "\n" + why,
                                ids::kIndexRebuilt, why + " (" + kTag + ")");
}

// --- navigation ----------------------------------------------------------------------------

bool CTable::IsOpenTag(TagHandle tag) const
{
    // A null handle never counts as an open tag.
    return tag && std::find(m_openTags.begin(), m_openTags.end(), tag) != m_openTags.end();
}

void CTable::SelectTag(TagHandle tag)
{
    if (!m_pData) return;
    // A handle that is no open tag of this table (one kept from before a reindex) selects
    // record order.
    if (!IsOpenTag(tag)) tag = nullptr;
    // The engine's tag and m_selectedTag are set together, so GetSelectedTag reports what the
    // engine uses.
    m_pData->SelectTag(tag);
    m_selectedTag = tag;
}

TagHandle CTable::GetSelectedTag()
{
    // A stale handle falls back to record order here as well, so a caller that saves and restores
    // the tag never restores a dropped one.
    if (!IsOpenTag(m_selectedTag)) m_selectedTag = nullptr;
    return m_selectedTag;
}

StringId CTable::SetFilter(std::string_view fieldName, std::string_view value)
{
    // The old filter is cleared before anything can fail, so a failed call leaves no filter at
    // all.
    ClearFilter();
    if (!m_pData) return theGlobals.m_ErrorList.AddCodeBaseError(xbase::e4::kInfo, "%s %d", kTag, __LINE__);
    xbase::FieldEquals filter;
    // The value is converted to the file's code page so that it compares with the stored bytes.
    int rc = m_pData->MakeFilter(fieldName, FromUtf8(value, Cp()), filter);
    if (rc != 0)
        return theGlobals.m_ErrorList.AddCodeBaseError(rc, "%s::%.*s (%s %d)", GetAlias().c_str(),
                                                       static_cast<int>(fieldName.size()), fieldName.data(), kTag,
                                                       __LINE__);
    m_filter = std::move(filter);
    m_hasFilter = true;
    return 0;
}

void CTable::ClearFilter()
{
    m_hasFilter = false;
    m_filter = {};
}

CTable::Place CTable::SavePlace() const
{
    Place place;
    place.tag = m_selectedTag;
    place.hasFilter = m_hasFilter;
    place.filter = m_filter;
    // Record number 0 means there is no current row, which is treated like end of file.
    place.atEof = m_pData == nullptr || m_pData->Eof() || m_pData->RecNo() == 0;
    place.recno = m_pData ? m_pData->RecNo() : 0;
    return place;
}

void CTable::RestorePlace(const Place& place)
{
    if (!m_pData) return;
    SelectTag(place.tag);
    m_hasFilter = place.hasFilter;
    m_filter = place.filter;
    // A row that can no longer be reached puts the table at end of file, not on some other row.
    if (place.atEof || m_pData->Go(place.recno) != 0) (void)m_pData->GoEof();
}

bool CTable::FilterMatches() const
{
    return !m_hasFilter || (m_pData && m_pData->Matches(m_filter));
}

bool CTable::IsValidRow() const
{
    // Eof is tested first, so neither Deleted nor the filter is asked about a row that does not
    // exist.
    return m_pData && !m_pData->Eof() && !m_pData->Deleted() && FilterMatches();
}

bool CTable::Seek(std::string_view key)
{
    if (!m_pData) return false;
    // This is a prefix seek with the key untrimmed: "AB" stops on the first valid row whose key
    // begins with "AB", such as "ABC".
    return SeekStored(FromUtf8(key, Cp()), false, key);
}

std::string CTable::StoredKey(std::string_view key) const
{
    std::string stored = FromUtf8(key, Cp());
    // Stored keys are padded with blanks, so only trailing blanks are dropped; leading ones stay
    // part of the key.
    stored.resize(Trim(stored, TrimEnd::Right).size());
    return stored;
}

bool CTable::SeekExact(std::string_view key)
{
    if (!m_pData) return false;
    const std::string stored = StoredKey(key);
    // A blank key would match every row as a prefix, so the exact seek refuses it and leaves the
    // table at end of file.
    if (stored.empty()) {
        (void)GoEof();
        return false;
    }
    return SeekStored(stored, true, key);
}

bool CTable::CurrentKeyIs(std::string_view key) const
{
    return CurrentStoredKeyIs(StoredKey(key));
}

bool CTable::ForEachRowByKey(TagHandle tag, std::string_view key, const std::function<void()>& visit)
{
    if (!m_pData) return false;
    const std::string stored = StoredKey(key);
    // A blank key has no rows, which is counted as success with nothing visited.
    if (stored.empty()) return true;
    const TagHandle saved = GetSelectedTag();
    SelectTag(tag);
    std::vector<std::uint32_t> recnos;
    // The record numbers are gathered before any visit, so a visit that moves the table does not
    // disturb the walk.
    int rc = m_pData->KeyRecnos(stored, recnos);
    for (std::size_t i = 0; rc == 0 && i < recnos.size(); ++i) {
        SelectTag(tag);  // the row's key is read in this tag, whatever `visit` selected
        rc = m_pData->Go(recnos[i]);
        // The row's own key decides, as for a walk: an entry the row no longer carries is passed.
        if (rc == 0 && IsValidRow() && StoredKeyIs(stored)) visit();
    }
    // The caller's tag is put back even when the walk failed.
    SelectTag(saved);
    if (rc != 0) {
        std::string detail = FormatInserts(theGlobals.String(ids::kSeekFailed), {std::string(key), kTag, std::to_string(__LINE__)});
        theGlobals.m_ErrorList.AddDetail(CodeBaseErrorId(rc), detail);
    }
    TellIndexRepairs();
    return rc == 0;
}

bool CTable::ForEachKey(TagHandle tag, const std::function<void(std::string_view key)>& visit)
{
    if (!m_pData || !IsOpenTag(tag)) return false;
    const TagHandle saved = GetSelectedTag();
    SelectTag(tag);
    int rc = m_pData->Top();
    while (rc == 0) {
        std::string key = m_pData->KeyText();
        visit(ToUtf8(Trim(key, TrimEnd::Right), Cp()));
        // The least text above every key that begins with this one: the next key at or past
        // it is the tag's next key.
        while (!key.empty() && static_cast<unsigned char>(key.back()) == 0xFF) key.pop_back();
        // A key made only of 0xFF bytes has no greater key, so the walk ends here with success.
        if (key.empty()) break;
        ++key.back();
        rc = m_pData->Seek(key);
        // Landing after the sought text means the table stands on the next distinct key, which is
        // the one wanted.
        if (rc == xbase::r4::kAfter) rc = 0;
    }
    SelectTag(saved);
    TellIndexRepairs();
    // Running off the end of the tag is the normal end of the walk.
    if (rc == xbase::r4::kEof || rc == 0) return true;
    PushEngine(rc, __LINE__);
    return false;
}

bool CTable::HasRowByKey(TagHandle tag, std::string_view key)
{
    if (!m_pData) return false;
    const std::string stored = StoredKey(key);
    if (stored.empty()) return false;
    const TagHandle saved = GetSelectedTag();
    SelectTag(tag);
    std::uint32_t recno = 0;
    const int rc = m_pData->AnyKeyRecno(stored, recno);
    // The probe takes only the first index entry for the key, and the row's own key must still
    // carry it.
    bool found = rc == 0 && recno != 0 && m_pData->Go(recno) == 0 && IsValidRow() && StoredKeyIs(stored);
    // A deleted or filtered row met first, or a failure, leaves the answer to the whole seek,
    // which passes over such rows and reports failures.
    if (!found && (rc != 0 || recno != 0)) found = SeekExact(key);
    else if (!found) (void)m_pData->GoEof();
    // The caller's tag comes back, but the table stays on the row that was found.
    SelectTag(saved);
    TellIndexRepairs();
    return found;
}

bool CTable::CurrentStoredKeyIs(std::string_view stored) const
{
    return m_pData && !m_pData->Eof() && StoredKeyIs(stored);
}

bool CTable::StoredKeyIs(std::string_view stored) const
{
    // This reads the key in the selected tag, so the caller must stand on a row in the tag being
    // tested.
    const std::string rowKey = m_pData->KeyText();
    return Trim(rowKey, TrimEnd::Right) == stored;
}

bool CTable::SeekStored(const std::string& stored, bool whole, std::string_view shownKey)
{
    // Keys are blank-padded to the tag's width, so the rows carrying the whole key lie among
    // those that begin with it; the walk ends at the first row that does not.
    auto wanted = [&] { return IsValidRow() && (!whole || StoredKeyIs(stored)); };
    int rc = m_pData->Seek(stored);
    bool found = false;
    while (rc == 0 && !m_pData->Eof()) {
        if (wanted()) {
            found = true;
            break;
        }
        rc = m_pData->Skip(1);
        // Example with whole set and stored "AB": a deleted "AB" row is passed over, "ABC" is
        // passed over because its key differs, and the walk stops at "AC".
        if (rc == 0 && m_pData->KeyText().compare(0, stored.size(), stored) != 0) break;
    }
    // A seek that stopped after the key or at the end is a miss; anything else (a failure, or
    // a pending change the move could not write) goes on the error list.
    if (rc != 0 && rc != xbase::r4::kAfter && rc != xbase::r4::kEof) {
        std::string detail = FormatInserts(theGlobals.String(ids::kSeekFailed),
                                           {std::string(shownKey), kTag, std::to_string(__LINE__)});
        theGlobals.m_ErrorList.AddDetail(CodeBaseErrorId(rc), detail);
    }
    // Every miss leaves the table at end of file, whatever row the walk reached.
    if (!found) (void)GoEof();
    TellIndexRepairs();
    return found;
}

StringId CTable::First()
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    int rc = m_pData->Top();
    while (rc == 0 && !IsValidRow()) rc = m_pData->Skip(1);
    TellIndexRepairs();
    if (rc == 0) return 0;
    // A table with no valid row answers IDS_R4EOF, which is not recorded as an error.
    if (rc == xbase::r4::kEof) return ids::IDS_R4EOF;
    return PushEngine(rc, __LINE__);
}

StringId CTable::Skip(long count)
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    // A count of 0 leaves the table where it is and returns 0.
    const StringId rc = count > 0 ? SkipForward(count) : count < 0 ? SkipBackward(-count) : 0;
    TellIndexRepairs();
    return rc;
}

StringId CTable::SkipForward(long count)
{
    long passed = 0;
    int rc = 0;
    while (passed < count) {
        rc = m_pData->Skip(1);
        if (rc != 0) break;
        // Only valid rows count toward the number of steps taken.
        if (IsValidRow()) ++passed;
    }
    if (passed == count) return 0;
    if (rc != xbase::r4::kEof) return PushEngine(rc, __LINE__);
    // Past the end: stand on the last valid row, or at end of file when there is none.
    do {
        rc = m_pData->Skip(-1);
    } while (rc == 0 && !IsValidRow());
    if (rc == xbase::r4::kBof || rc == xbase::r4::kEof) {  // no valid row at all
        rc = m_pData->GoEof();
        if (rc != 0) return PushEngine(rc, __LINE__);
    } else if (rc != 0) {
        return PushEngine(rc, __LINE__);
    }
    return ids::IDS_R4EOF;
}

StringId CTable::SkipBackward(long count)
{
    long passed = 0;
    int rc = 0;
    while (passed < count) {
        rc = m_pData->Skip(-1);
        if (rc != 0) break;
        if (IsValidRow()) ++passed;
    }
    if (passed == count) return 0;
    // Either boundary code means the start was passed; anything else is a failure.
    if (rc != xbase::r4::kBof && rc != xbase::r4::kEof) return PushEngine(rc, __LINE__);
    // Before the first: the engine stands on the first row; go on to the first valid one.
    rc = 0;
    while (rc == 0 && !IsValidRow()) rc = m_pData->Skip(1);
    if (rc != 0 && rc != xbase::r4::kEof) return PushEngine(rc, __LINE__);
    return ids::IDS_R4BOF;
}

StringId CTable::GoEof()
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    return PushEngine(m_pData->GoEof(), __LINE__);
}

long CTable::RecordCount() const
{
    return m_pData ? static_cast<long>(m_pData->RecCount()) : 0;
}

// --- rows by number, deleted ones included ----------------------------------------------------

bool CTable::GoRow(std::uint32_t recno) { return m_pData && m_pData->Go(recno) == 0; }

std::uint32_t CTable::RowNumber() const { return m_pData ? m_pData->RecNo() : 0; }

bool CTable::Eof() const { return !m_pData || m_pData->Eof(); }

bool CTable::RowDeleted() const { return m_pData && m_pData->Deleted(); }

std::string_view CTable::RowBytes() const { return m_pData ? m_pData->Record() : std::string_view(); }

Status CTable::ReadRows(std::uint32_t first, std::uint32_t count,
                        const std::function<void(std::string_view row)>& visit) const
{
    if (!m_pData) return Status::Io("no table is open");
    const std::size_t length = m_pData->RowLength();
    // Rows are read in batches of about 1 MiB, at least one row each: a row length of 200 gives
    // 5242 rows per read.
    const std::uint32_t perRead = static_cast<std::uint32_t>(std::max<std::size_t>(1, (std::size_t{1} << 20) / length));
    std::string rows;
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = std::min(perRead, count - done);
        // A failed read stops the work, but rows already handed to visit stay visited.
        if (m_pData->ReadRows(first + done, n, rows) != 0)
            return Status::Io(m_pData->ErrorText()).WithSysError(m_pData->ErrorSysError());
        // The offset is worked out in size_t, so i * length does not overflow 32 bits.
        for (std::uint32_t i = 0; i < n; ++i) visit(std::string_view(rows.data() + std::size_t{i} * length, length));
        done += n;
    }
    return {};
}

std::string_view CTable::FieldBytesOf(std::string_view row, FieldHandle field) const
{
    return m_pData ? m_pData->FieldBytesOf(row, field) : std::string_view();
}

bool CTable::AnyRowHasKey(TagHandle tag, std::string_view key)
{
    if (!m_pData || !IsOpenTag(tag)) return false;
    const std::string stored = StoredKey(key);
    if (stored.empty()) return false;
    // The engine's tag is switched directly, so m_selectedTag is untouched. Unlike HasRowByKey,
    // deleted and filtered rows count here, and the position the seek moved to is not put back.
    xbase::CTag* saved = m_pData->SelectedTag();
    m_pData->SelectTag(tag);
    // The row's key must equal the trimmed key, so a longer key that only begins with it does not
    // count.
    const bool found = m_pData->Seek(stored) == 0 && StoredKeyIs(stored);
    m_pData->SelectTag(saved);
    return found;
}

// --- what the open found ---------------------------------------------------------------------

std::uint32_t CTable::RowsLeftOut() const { return m_pData ? m_pData->RowsLeftOut() : 0; }

std::pair<std::uint32_t, std::uint32_t> CTable::TakeRowFindings()
{
    // With no file open, both findings are zero.
    return m_pData ? m_pData->TakeRowFindings() : std::pair<std::uint32_t, std::uint32_t>();
}

bool CTable::MemoFileLooksDamaged() const { return m_pData && m_pData->MemoFileLooksDamaged(); }

xbase::MemoDamage CTable::MemoDamageOf(FieldHandle field) const
{
    return m_pData ? m_pData->MemoDamageOf(field) : xbase::MemoDamage::None;
}

std::string CTable::FilePath() const { return m_pData ? m_pData->FilePath() : std::string(); }

std::string CTable::MemoPath() const { return m_pData ? m_pData->MemoPath() : std::string(); }

// --- rows ----------------------------------------------------------------------------------

bool CTable::DeleteCurrent()
{
    // With no current row there is nothing to delete, and the failure is recorded.
    if (!m_pData || m_pData->Eof()) {
        PushEngine(xbase::e4::kInfo, __LINE__);
        return false;
    }
    m_pData->Delete();
    // The delete is only reported through the unlock that follows it.
    return PushEngine(m_pData->Unlock(), __LINE__) == 0;
}

StringId CTable::Unlock()
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    return PushEngine(m_pData->Unlock(), __LINE__);
}

StringId CTable::Flush()
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    return PushEngine(m_pData->Flush(), __LINE__);
}

StringId CTable::CutToRowsRead()
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    if (StringId rc = PushEngine(m_pData->CutToRowsRead(), __LINE__); rc != 0) return rc;
    // Once the file is cut to the rows that could be read, the damage noted at open no longer
    // applies.
    m_openDamage.clear();  // whole now
    return 0;
}

bool CTable::IndexesNeedBuilding() const { return m_pData && m_pData->IndexesNeedBuilding(); }

StringId CTable::BuildIndexes(const std::function<void(std::uint32_t done, std::uint32_t total)>& progress)
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    return PushEngine(m_pData->BuildIndexes(progress), __LINE__);
}

bool CTable::Pack()
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__) == 0;
    StringId packed = PushEngine(m_pData->Pack(), __LINE__);
    // The memo file is compressed even when the pack failed, so both results are recorded.
    StringId compressed = PushEngine(m_pData->MemoCompress(), __LINE__);
    StringId first = First();
    // First puts the table back on a row; an empty table after the pack still counts as success.
    return packed == 0 && compressed == 0 && (first == 0 || first == ids::IDS_R4EOF);
}

StringId CTable::ReindexOpen()
{
    if (!m_pData) return PushEngine(xbase::e4::kInfo, __LINE__);
    if (StringId rc = PushEngine(m_pData->Reindex(), __LINE__); rc != 0) return rc;
    const StringId first = First();
    // A table left empty by the reindex is not a failure.
    return first == ids::IDS_R4EOF ? 0 : first;
}

bool CTable::RecallListed()
{
    bool all = true;
    for (std::uint32_t recno : m_recallList) {
        // A row that cannot be reached makes the result false, but the remaining rows are still
        // recalled.
        if (!m_pData || m_pData->Go(recno) != 0) {
            all = false;
            continue;
        }
        m_pData->Recall();
        if (PushEngine(m_pData->Unlock(), __LINE__) != 0) all = false;
    }
    // The list is emptied whatever happened, so a row that failed is not tried again.
    m_recallList.clear();
    return all;
}

// --- saved positions -------------------------------------------------------------------------

bool CTable::PushPosition(std::string key)
{
    try {
        // A row that navigation passes over (deleted, or rejected by the filter) cannot be sought
        // again: the table is put back where such a row leaves it, at end of file.
        m_positions.push_back({!IsValidRow(), std::move(key), GetSelectedTag()});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

StringId CTable::PopPosition(bool restore)
{
    if (m_positions.empty())
        return theGlobals.m_ErrorList.Add(ids::kPositionLost, "%s (%s %d)", GetAlias().c_str(), kTag, __LINE__);
    StringId result = 0;
    if (restore) {
        if (m_positions.back().atEof)
            result = GoEof();
        else
            result = Reposition();
    }
    // The saved tag is selected whether or not the position was restored, and only after the
    // restore.
    SelectTag(m_positions.back().tag);
    m_positions.pop_back();
    return result;
}

void CTable::DropPosition()
{
    // Dropping from an empty stack does nothing and records nothing.
    if (!m_positions.empty()) m_positions.pop_back();
}

// --- fields ----------------------------------------------------------------------------------

void CTable::GetString(std::string& out, FieldHandle field) const
{
    out.clear();
    // A bad handle or no open file gives an empty text.
    if (!m_pData || field < 0 || field >= m_pData->FieldCount()) return;
    // The padding blanks are dropped before the bytes are converted to UTF-8.
    out = ToUtf8(Trim(m_pData->FieldBytes(field), TrimEnd::Right), Cp());
}

std::string_view CTable::StoredText(FieldHandle field) const
{
    if (!m_pData || field < 0 || field >= m_pData->FieldCount()) return {};
    // These are the stored bytes in the file's code page, without conversion.
    return Trim(m_pData->FieldBytes(field), TrimEnd::Right);
}

void CTable::GetMemo(std::string& out, FieldHandle field) const
{
    out.clear();
    if (!m_pData || field < 0 || field >= m_pData->FieldCount()) return;
    std::string stored;
    if (m_pData->ReadMemo(field, stored) != 0) {
        // A memo that cannot be read yields the kUnreadableMemo text in place of its contents, not
        // an error.
        out = kUnreadableMemo;
        return;
    }
    out = ToUtf8(stored, Cp());
}

void CTable::GetDate(std::string& out, FieldHandle field) const
{
    out.clear();
    if (!m_pData || field < 0 || field >= m_pData->FieldCount()) return;
    // The bytes are kept untrimmed; GetDateText turns a blank or broken date into an empty text.
    out = std::string(m_pData->FieldBytes(field));
}

void CTable::GetDateText(std::string& out, FieldHandle field) const
{
    std::string stored;
    GetDate(stored, field);
    out = DateToText(stored);
}

StringId CTable::SetField(FieldHandle field, std::string_view stored, bool memo, int line)
{
    // The default code stands for both no open file and a bad handle.
    int rc = xbase::e4::kInfo;
    if (m_pData && field >= 0 && field < m_pData->FieldCount())
        rc = memo ? m_pData->AssignMemo(field, stored) : m_pData->AssignField(field, stored);
    if (rc == 0) return 0;
    // "?" names the field when the handle is not valid.
    std::string name = (m_pData && field >= 0 && field < m_pData->FieldCount()) ? m_pData->Field(field).name : "?";
    // The engine's reason goes with it, so that the user learns why, not only where.
    const std::string why = m_pData ? m_pData->ErrorText() : std::string("no table is open");
    return theGlobals.m_ErrorList.Add(ids::kFieldRefused, "%s::%s: %s (%s %d)", GetAlias().c_str(), name.c_str(),
                                      why.c_str(), kTag, line);
}

StringId CTable::SetText(FieldHandle field, std::string_view text, bool memo, int line)
{
    // The check comes before any conversion, so nothing is assigned when even one character is
    // refused.
    const std::vector<std::string> refused = UnstorableCharacters(text, Cp());
    if (refused.empty()) return SetField(field, FromUtf8(text, Cp()), memo, line);
    const std::string name =
        (m_pData && field >= 0 && field < m_pData->FieldCount()) ? m_pData->Field(field).name : "?";
    theGlobals.m_ErrorList.Push(ids::kTextNotStorable, UnstorableTextMessage(refused) + " - " + GetAlias() +
                                                           "::" + name + " (" + kTag + " " + std::to_string(line) + ")");
    return ids::kTextNotStorable;
}

StringId CTable::SetString(FieldHandle field, std::string_view text) { return SetText(field, text, false, __LINE__); }

StringId CTable::SetMemo(FieldHandle field, std::string_view text) { return SetText(field, text, true, __LINE__); }

StringId CTable::SetDate(FieldHandle field, std::string_view ccyymmdd)
{
    // Anything but eight digits stores an empty value: "2024-03-05" leaves the date blank.
    return SetField(field, IsEightDigits(ccyymmdd) ? ccyymmdd : std::string_view(), false, __LINE__);
}

StringId CTable::SetDateText(FieldHandle field, std::string_view text)
{
    // A text TextToDate cannot read also blanks the date.
    return SetField(field, TextToDate(text), false, __LINE__);
}

// --- opening, creating, closing ----------------------------------------------------------------

int CTable::AllocAliasSlot(std::uint16_t& mask)
{
    // Slot n uses bit n-1, and the lowest free slot is taken: mask 0b101 gives slot 2 and becomes
    // 0b111. A return of 0 means every slot is taken.
    for (int slot = 1; slot <= kMaxAliasSlots; ++slot) {
        const auto bit = static_cast<std::uint16_t>(1u << (slot - 1));
        if ((mask & bit) == 0) {
            mask |= bit;
            return slot;
        }
    }
    return 0;
}

void CTable::FreeAliasSlot(std::uint16_t& mask, int slot)
{
    // A slot outside the range, such as 0 after a failed allocation, leaves the mask as it is.
    if (slot >= 1 && slot <= kMaxAliasSlots) mask &= static_cast<std::uint16_t>(~(1u << (slot - 1)));
}

void CTable::SetAlias(const std::string& tableName, int slot)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    // The slot is appended in capital hex with no leading zeros: slot 11 adds "B", slot 16 adds
    // "10".
    for (unsigned v = static_cast<unsigned>(slot); v != 0 || hex.empty(); v /= 16) hex.insert(hex.begin(), kHex[v % 16]);
    if (m_pData) m_pData->SetAlias(tableName + hex);
}

std::string CTable::GetAlias() const
{
    return m_pData ? m_pData->Alias() : std::string();
}

StringId CTable::OpenTable(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                           std::span<const IndexDef> indexes)
{
    m_openDamage.clear();
    // The findings of an earlier open are cleared first, so a failed open leaves none behind.
    m_rebuiltIndexes.clear();
    slot = AllocAliasSlot(mask);
    if (slot == 0) return theGlobals.m_ErrorList.Add(ids::kNoAliasSlot, "%s (%s %d)", tableName, kTag, __LINE__);
    const std::string path = folder + tableName;
    auto data = std::make_unique<xbase::CDataFile>();
    if (int rc = data->Open(path); rc != 0) {
        // The slot is given back before the failure is reported, and the caller's slot becomes 0.
        FreeAliasSlot(mask, slot);
        slot = 0;
        return theGlobals.m_ErrorList.AddCodeBaseError(rc, "%s (%s %d)", EngineDetail(*data, path).c_str(), kTag, __LINE__);
    }
    // The engine opens a table it could read only in part (a cut file, a count past its end)
    // and says so. The words are kept for the message that tells of them (the document's
    // open), not pushed: a finding left on the list would be shown later as the cause of some
    // other failure.
    if (!data->ErrorText().empty()) m_openDamage = data->ErrorText();
    std::vector<TagHandle> tags;
    std::vector<std::string> rebuilt, reasons;
    for (const IndexDef& index : indexes) {
        const std::string indexPath = folder + index.file;
        xbase::CTag* tag = nullptr;
        bool built = false;
        // Each index is opened in turn. When the engine built one anew, its reason is read at
        // once, before the next index's open can change it.
        if (int rc = data->OpenIndexAs(indexPath, {index.tag, index.expression, index.unique}, &tag, &built); rc == 0) {
            tags.push_back(tag);
            if (built) {
                rebuilt.push_back(index.file);
                reasons.push_back(data->ErrorText());
            }
        } else {
            StringId id = theGlobals.m_ErrorList.AddCodeBaseError(rc, "%s (%s %d)", EngineDetail(*data, indexPath).c_str(),
                                                                  kTag, __LINE__);
            // A refused open writes nothing: the tags opened so far would be rewritten by a close.
            data->Abandon();
            FreeAliasSlot(mask, slot);
            slot = 0;
            // A failed open leaves no partial-read findings behind either.
            m_openDamage.clear();
            return id;
        }
    }
    // The rebuild reasons are recorded only once every index has opened, so a failed open records
    // none of them.
    for (const std::string& why : reasons)
        theGlobals.m_ErrorList.Add(ids::kIndexRebuilt, "%s (%s %d)", why.c_str(), kTag, __LINE__);
    m_rebuiltIndexes = std::move(rebuilt);
    // The object takes the file only here; any failure above leaves the previous m_pData as it
    // was.
    m_pData = std::move(data);
    m_openTags = std::move(tags);
    m_selectedTag = nullptr;
    SetAlias(tableName, slot);
    (void)m_pData->Top();
    return 0;
}

StringId CTable::CreateTable(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                             std::span<const FieldDef> fields, std::span<const IndexDef> indexes, std::uint8_t driver)
{
    slot = AllocAliasSlot(mask);
    if (slot == 0) return theGlobals.m_ErrorList.Add(ids::kNoAliasSlot, "%s (%s %d)", tableName, kTag, __LINE__);
    // A table that exists is opened as it stands; only a missing one is made.
    auto data = std::make_unique<xbase::CDataFile>();
    // An existing table is taken as it stands and no index is opened on it, since InstallData
    // leaves m_openTags empty.
    if (data->Open(folder + tableName) == 0) {
        InstallData(std::move(data), tableName, slot);
        return 0;
    }
    // Any failure to open leads to a new table being made.
    return MakeTableFile(slot, mask, folder, tableName, fields, indexes, driver);
}

StringId CTable::RecreateTable(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                               std::span<const FieldDef> fields, std::span<const IndexDef> indexes,
                               std::uint8_t driver)
{
    slot = AllocAliasSlot(mask);
    if (slot == 0) return theGlobals.m_ErrorList.Add(ids::kNoAliasSlot, "%s (%s %d)", tableName, kTag, __LINE__);
    return MakeTableFile(slot, mask, folder, tableName, fields, indexes, driver);
}

StringId CTable::MakeTableFile(int& slot, std::uint16_t& mask, const std::string& folder, const char* tableName,
                               std::span<const FieldDef> fields, std::span<const IndexDef> indexes,
                               std::uint8_t driver)
{
    // Old index files are deleted first, in every spelling of their names.
    for (const IndexDef& index : indexes) RemoveAnyCase(folder, index.file);
    const std::string path = folder + tableName;
    auto data = std::make_unique<xbase::CDataFile>();
    if (int rc = data->Create(path, EngineFields(fields), driver); rc != 0) {
        // A failed create gives the slot back, as a failed open does.
        FreeAliasSlot(mask, slot);
        slot = 0;
        return theGlobals.m_ErrorList.AddCodeBaseError(rc, "%s (%s %d)", path.c_str(), kTag, __LINE__);
    }
    InstallData(std::move(data), tableName, slot);
    return 0;
}

void CTable::InstallData(std::unique_ptr<xbase::CDataFile> data, const char* tableName, int slot)
{
    m_pData = std::move(data);
    // A created or installed table has no open tags, so SelectTag falls back to record order.
    m_openTags.clear();
    m_selectedTag = nullptr;
    SetAlias(tableName, slot);
    (void)m_pData->Top();
}

StringId CTable::ReindexTable(const std::string& folder, const char* tableName, std::span<const IndexDef> indexes)
{
    const std::string path = folder + tableName;
    // Reopening drops the tags the table had open, so their NTX files can be replaced.
    m_openTags.clear();
    m_selectedTag = nullptr;
    if (m_pData) {
        // The old handle is released even when its close fails, and the failure then ends the
        // reindex with no table open.
        int rc = m_pData->Close();
        m_pData.reset();
        if (rc != 0) return PushEngine(rc, __LINE__);
    }
    auto data = std::make_unique<xbase::CDataFile>();
    if (int rc = data->Open(path); rc != 0)
        return theGlobals.m_ErrorList.AddCodeBaseError(rc, "%s (%s %d)", path.c_str(), kTag, __LINE__);
    m_pData = std::move(data);
    m_recallList.clear();

    std::vector<xbase::TagInfo> tags;
    for (const IndexDef& index : indexes) {
        RemoveAnyCase(folder, index.file);
        tags.push_back({index.tag, index.expression, index.unique});
    }
    // The error text names the last index file, or the table itself when there is no index.
    const std::string lastIndex = indexes.empty() ? path : folder + indexes.back().file;
    StringId result = theGlobals.m_ErrorList.AddCodeBaseError(m_pData->CreateIndexes(folder, tags), "%s (%s %d)",
                                                              lastIndex.c_str(), kTag, __LINE__);
    // Example: folder "d/" with first tag "T1" removes "T1.CGP" from "d/", in any spelling.
    if (!indexes.empty()) RemoveGroupFile(folder + indexes.front().tag);
    for (const IndexDef& index : indexes) {
        // Each index file is checked after the build. A missing one replaces the result, and the
        // last one missing decides it.
        if (FilesAnyCase(folder, index.file).empty()) {
            const std::string indexPath = folder + index.file;
            result = theGlobals.m_ErrorList.Add(ids::kIndexMissing, "Unable to check %s (%s %d)", indexPath.c_str(),
                                                kTag, __LINE__);
        }
    }
    return result;
}

StringId CTable::CloseTable(std::uint16_t& mask, int& slot)
{
    if (!m_pData) return 0;
    // The alias is read before the close, since it comes from the handle.
    const std::string alias = GetAlias();
    int rc = m_pData->Close();
    m_pData.reset();
    m_openTags.clear();
    m_selectedTag = nullptr;
    // The handle is gone whatever the close returned, so the slot must not stay taken.
    FreeAliasSlot(mask, slot);
    slot = 0;
    // The close result is recorded only after the handle and slot are released.
    return theGlobals.m_ErrorList.AddCodeBaseError(rc, "%s (%s %d)", alias.c_str(), kTag, __LINE__);
}

void CTable::AbandonTable(std::uint16_t& mask, int& slot)
{
    // Unlike CloseTable, nothing is recorded, but the slot is given back in the same way.
    if (m_pData) m_pData->Abandon();
    m_pData.reset();
    m_openTags.clear();
    m_selectedTag = nullptr;
    FreeAliasSlot(mask, slot);
    slot = 0;
}

void CTable::RemoveGroupFile(const std::string& path)
{
    fs::path p(path);
    // A path with no folder is taken from the current directory.
    const std::string folder = p.has_parent_path() ? p.parent_path().string() + "/" : std::string("./");
    RemoveAnyCase(folder, p.stem().string() + ".CGP");
}
