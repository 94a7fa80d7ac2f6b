/*
 * Implements the schema-driven base of the table classes. OpenAt binds field handles in schema
 * order and tag handles in index order; create and recreate bind only fields, and close, abandon
 * and reindex drop handles. Keyed appends read the last key through the first tag and take the
 * next zero-padded seven-digit key, retrying a unique-key refusal up to kMaxAppendAttempts.
 * Element reads and writes map elements to schema fields through a cache kept per places table.
 * Failures go on the program's error list, tagged with the table name and source line.
 */
#include "database/SchemaTable.h"

#include <algorithm>
#include <cctype>

#include "database/ErrorCodes.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/TableSet.h"
#include "database/TableWalk.h"
#include "platform/Durability.h"
#include "platform/Numbers.h"
#include "platform/xbase/MemoFormat.h"

const char* MemoRefusal(std::string_view text)
{
    // The end mark is checked first, so a long text that also holds the mark is refused for the
    // mark.
    if (text.find(xbase::kMemoEnd) != std::string_view::npos) return "the text holds the memo end mark 0x1A";
    if (text.size() >= xbase::kMemoReadLimit) return "the text is longer than a memo may be";
    return nullptr;
}

CSchemaTable::CSchemaTable(TableId id, std::uint16_t& aliasMask) : m_schema(SchemaOf(id)), m_aliasMask(aliasMask)
{
    // The durability unit knows no table: it is handed the set's order before any table of the
    // set can be written.
    [[maybe_unused]] static const bool ordered = (durability::SetSyncOrder(FilesInSyncOrder()), true);
}

CSchemaTable::~CSchemaTable()
{
    // A failed close still goes on the error list; only its return value is dropped here.
    if (IsOpen()) (void)Close();
}

TagHandle CSchemaTable::WorkingTag() const { return Tag(WorkingIndex(m_schema.id)); }

std::string CSchemaTable::theFolder()
{
    // Read at each call, so a new database folder applies to the next Open, Create, Reindex or
    // Recreate.
    return theGlobals.m_DatabaseFolder;
}

StringId CSchemaTable::PushAgain(StringId id, int line) const
{
    // Adds a second entry for an error id already pushed, naming this table and the source line
    // the caller passes.
    return theGlobals.m_ErrorList.Add(id, "%s %d", m_schema.name, line);
}

int CSchemaTable::Open()
{
    return static_cast<int>(OpenAt(theFolder()));
}

int CSchemaTable::Create()
{
    return static_cast<int>(CreateAt(theFolder()));
}

int CSchemaTable::Reindex()
{
    return static_cast<int>(ReindexAt(theFolder()));
}

int CSchemaTable::Close()
{
    // Copied first so the error entry shows the mask and slot as they stood before the close.
    const std::uint16_t mask = m_aliasMask;
    const int slot = m_slot;
    // Handles are dropped before the close, so none outlives the table even when the close fails.
    Unbind();
    StringId id = CloseTable(m_aliasMask, m_slot);
    if (id == 0) return 0;
    return static_cast<int>(theGlobals.m_ErrorList.Add(id, "%d %d (%s %d)", mask, slot, m_schema.name, __LINE__));
}

void CSchemaTable::Abandon()
{
    Unbind();
    AbandonTable(m_aliasMask, m_slot);
}

StringId CSchemaTable::OpenAt(const std::string& folder)
{
    // Opening an open object closes it first; a failed close does not stop the open.
    if (IsOpen()) (void)Close();
    StringId id = OpenTable(m_slot, m_aliasMask, folder, m_schema.name, m_schema.indexes);
    // A failed open returns before any handle is bound.
    if (id != 0) return PushAgain(id, __LINE__);
    BindFields();
    m_tags.clear();
    // Each index's tag is looked up by its tag name in schema order, so Tag(i) belongs to
    // m_schema.indexes[i], which TagOf relies on to search by expression.
    for (const IndexDef& index : m_schema.indexes) m_tags.push_back(Data()->Tag(index.tag));
    return 0;
}

StringId CSchemaTable::CreateAt(const std::string& folder)
{
    if (IsOpen()) (void)Close();
    StringId id = CreateTable(m_slot, m_aliasMask, folder, m_schema.name, m_schema.fields, m_schema.indexes);
    if (id != 0) return PushAgain(id, __LINE__);
    // Binds only field handles; tag handles are looked up only by OpenAt.
    BindFields();
    return 0;
}

StringId CSchemaTable::RecreateAt(const std::string& folder, std::uint8_t driver)
{
    if (IsOpen()) (void)Close();
    StringId id = RecreateTable(m_slot, m_aliasMask, folder, m_schema.name, m_schema.fields, m_schema.indexes, driver);
    if (id != 0) return PushAgain(id, __LINE__);
    BindFields();
    return 0;
}

StringId CSchemaTable::ReindexAt(const std::string& folder)
{
    ClearRecallList();
    // The engine drops the open tags while it rebuilds them: no handle may outlive that.
    m_tags.clear();
    StringId id = ReindexTable(folder, m_schema.name, m_schema.indexes);
    // m_tags stays empty afterwards, because only OpenAt fills it again; Tag and TagOf give null
    // until then.
    return id == 0 ? 0 : PushAgain(id, __LINE__);
}

void CSchemaTable::BindFields()
{
    m_fields.clear();
    // m_fields[i] is schema field i. With no data file every entry is -1, the same value Field
    // gives past the end.
    for (const FieldDef& f : m_schema.fields) m_fields.push_back(Data() ? Data()->FieldIndex(f.name) : -1);
}

void CSchemaTable::Unbind()
{
    m_fields.clear();
    m_tags.clear();
    // Clearing it means a pass-over key lasts only until the table is closed or abandoned.
    m_keysNamedUpTo = 0;
}

FieldHandle CSchemaTable::Field(std::string_view name) const
{
    // A name the schema lacks and a field the open file lacks both give -1.
    int i = m_schema.FieldIndex(name);
    return i < 0 ? -1 : Field(static_cast<std::size_t>(i));
}

TagHandle CSchemaTable::TagOf(std::string_view expression) const
{
    // The expression text must match exactly, including case and spacing.
    for (std::size_t i = 0; i < m_schema.indexes.size(); ++i)
        if (m_schema.indexes[i].expression == expression) return Tag(i);
    return nullptr;
}

bool CSchemaTable::PushPosition()
{
    std::string key;
    // Field 0 is KeyNo or Parent, the key of the first tag, which Reposition seeks.
    GetString(key, Field(std::size_t{0}));
    return CTable::PushPosition(std::move(key));
}

int CSchemaTable::Reposition()
{
    // With no saved position the key is null; the seek is skipped and the entry shows an empty
    // key. The first tag stays selected even on a miss.
    const std::string* key = TopSavedKey();
    SelectTag(FirstTag());
    if (key && Seek(*key)) return 0;
    return static_cast<int>(theGlobals.m_ErrorList.Add(ids::kPositionLost, "%s (%s %d)", key ? key->c_str() : "",
                                                       m_schema.name, __LINE__));
}

StringId CSchemaTable::AppendRecord()
{
    // A closed table gives an engine error entry, then a second one naming this table.
    if (!IsOpen()) return PushAgain(PushEngine(xbase::e4::kInfo, __LINE__), __LINE__);
    return m_schema.keyed ? AppendKeyed() : AppendBlank();
}

long CSchemaTable::KeysLeft()
{
    // A closed or unkeyed table reports the full kLastKey.
    if (!IsOpen() || !m_schema.keyed) return kLastKey;
    xbase::CDataFile& data = *Data();
    const TagHandle saved = GetSelectedTag();
    SelectTag(FirstTag());
    std::string last;
    // Bottom in the first tag reaches the highest key; on an empty table or a failure, last stays
    // empty and the max with 0 floors it.
    if (data.Bottom() == 0) GetString(last, Field(std::size_t{0}));
    SelectTag(saved);
    // For example, last key 0001234 with PassOverKeysUpTo(5000) gives 9999999 - 5000 = 9994999.
    return kLastKey - std::max({0LL, ParseIntLoose(last), m_keysNamedUpTo});
}

long long CSchemaTable::HighestParentKey()
{
    // Only a table that has a tag whose expression is exactly "PARENT" is searched.
    const TagHandle parents = IsOpen() ? TagOf("PARENT") : nullptr;
    if (!parents) return 0;
    xbase::CDataFile& data = *Data();
    const TagHandle saved = GetSelectedTag();
    SelectTag(parents);
    long long highest = 0;
    // Keys sort as text: the last one of seven digits is the highest. Another program's text
    // after it (letters, a shorter number) names no key of ours. A failure ends the look: the
    // append meets it again and reports it.
    for (int rc = data.Bottom(); rc == 0; rc = data.Skip(-1)) {
        const std::string key = data.KeyText();
        // For example, "0000042" is taken; "42" or "ABC1234" is skipped and the walk goes on
        // backwards.
        if (key.size() == 7 && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); })) {
            highest = ParseIntLoose(key);
            break;
        }
    }
    SelectTag(saved);
    return highest;
}

StringId CSchemaTable::AppendKeyed()
{
    xbase::CDataFile& data = *Data();
    const FieldHandle keyField = Field(std::size_t{0});
    const TagHandle saved = GetSelectedTag();
    // Keys are read in the first tag's order; the caller's tag is selected again on every outcome.
    SelectTag(FirstTag());
    StringId result = 0;
    for (int attempt = 1;; ++attempt) {
        int rc = data.Bottom();
        // kEof is an empty table, not an error; last then stays empty.
        if (rc != 0 && rc != xbase::r4::kEof) {
            result = PushAgain(PushEngine(rc, __LINE__), __LINE__);
            break;
        }
        std::string last;
        if (rc == 0) GetString(last, keyField);
        // For example, last key 0000099 with PassOverKeysUpTo(150) gives highest 150 and the new
        // key 0000151.
        const long long highest = std::max({0LL, ParseIntLoose(last), m_keysNamedUpTo});
        const long long next = highest + 1;
        // At highest 9999999, next would be 10000000, an eighth digit, so the append is refused.
        if (next > kLastKey) {
            result = theGlobals.m_ErrorList.Add(ids::kKeysUsedUp, "%s: key %lld is the last seven-digit key (%s %d)",
                                                m_schema.name, highest, m_schema.name, __LINE__);
            break;
        }
        std::string key = FormatInt(next);
        // Zero-padded to seven digits so that text order in the tag matches numeric order.
        PadLeftWith(key, 7, '0');
        rc = data.AppendStart();
        if (rc == 0) {
            data.Blank();
            (void)SetString(keyField, key);
            rc = data.Append();
        }
        if (rc == 0) {
            ClearRecallList();
            break;
        }
        // Only a unique-key refusal is retried, and the last key is re-read each time. Any other
        // code, or the refusal at the last attempt, is reported.
        if (rc != xbase::r4::kUnique || attempt == kMaxAppendAttempts) {
            result = PushAgain(PushEngine(rc, __LINE__), __LINE__);
            break;
        }
    }
    SelectTag(saved);
    // Every failure, the used-up keys included, drops the half-made row after the tag has been
    // restored.
    if (result != 0) AbandonAppend();
    return result;
}

void CSchemaTable::AbandonAppend()
{
    // The refused row stays in the engine's buffer; standing at end of file drops it, so a
    // caller that goes on writing fields gets a refusal instead of writing into nothing.
    (void)Data()->GoEof();
}

StringId CSchemaTable::AppendBlank()
{
    // Unlike AppendKeyed, no tag is switched and no key is set: the new row is all blank for the
    // caller to fill.
    xbase::CDataFile& data = *Data();
    for (int attempt = 1;; ++attempt) {
        int rc = data.Bottom();
        if (rc != 0 && rc != xbase::r4::kEof) {
            // A failure abandons the row before returning, as in AppendKeyed.
            AbandonAppend();
            return PushAgain(PushEngine(rc, __LINE__), __LINE__);
        }
        rc = data.AppendStart();
        if (rc == 0) {
            data.Blank();
            rc = data.Append();
        }
        if (rc == 0) {
            ClearRecallList();
            return 0;
        }
        if (rc != xbase::r4::kUnique || attempt == kMaxAppendAttempts) {
            AbandonAppend();
            return PushAgain(PushEngine(rc, __LINE__), __LINE__);
        }
    }
}

bool CSchemaTable::DeleteRecord(std::string& message)
{
    // On success the message is emptied, so a caller's earlier text never survives.
    if (DeleteCurrent()) {
        message.clear();
        return true;
    }
    message = theGlobals.String(ids::kNotDeleted);
    return false;
}

bool CSchemaTable::FindByKey(std::string_view key)
{
    return CTableWalk(*this, FirstTag(), key).Valid();
}

const std::vector<int>& CSchemaTable::FieldNumbers(std::span<const ElementField> places) const
{
    // The cache is keyed by pointer and length: UResults' full table and its subspan(1) differ in
    // both, so each gets its own entry.
    for (const PlaceNumbers& known : m_placeNumbers)
        if (known.places == places.data() && known.count == places.size()) return known.fieldNos;
    PlaceNumbers found{places.data(), places.size(), {}};
    for (const ElementField& place : places) found.fieldNos.push_back(m_schema.FieldIndex(place.field));
    // A places table seen for the first time is resolved name by name and kept for later calls.
    return m_placeNumbers.emplace_back(std::move(found)).fieldNos;
}

void CSchemaTable::ReadElements(std::span<std::string> record, std::span<const ElementField> places) const
{
    const std::vector<int>& fieldNos = FieldNumbers(places);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const ElementField& place = places[i];
        const int fieldNo = fieldNos[i];
        // Places the schema lacks, and elements past the record's end, are skipped; those elements
        // keep what they held.
        if (fieldNo < 0 || place.element >= record.size()) continue;
        const FieldHandle handle = Field(static_cast<std::size_t>(fieldNo));
        std::string& out = record[place.element];
        // The read follows the schema's field type, not the element.
        switch (m_schema.fields[static_cast<std::size_t>(fieldNo)].type) {
        case FieldType::Memo:
            GetMemo(out, handle);
            break;
        case FieldType::Date:
            // Text form reads "DD-MMM-CCYY"; stored form reads CCYYMMDD as the field holds it.
            if (place.form == DateForm::Text)
                GetDateText(out, handle);
            else
                GetString(out, handle);  // an empty date reads as an empty element
            break;
        default:
            GetString(out, handle);
        }
    }
}

StringId CSchemaTable::WriteElements(std::span<const std::string> record, std::span<const ElementField> places)
{
    // Checked before anything is assigned: a refusal halfway would leave a rewritten row half
    // old and half new.
    const std::vector<int>& fieldNos = FieldNumbers(places);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const ElementField& place = places[i];
        const int fieldNo = fieldNos[i];
        // The same skip rule as the write pass, so both passes look at the same places.
        if (fieldNo < 0 || place.element >= record.size()) continue;
        if (m_schema.fields[static_cast<std::size_t>(fieldNo)].type != FieldType::Memo) continue;
        // A memo holding kUnreadableMemo is not checked, since it will not be written.
        if (IsUnreadableMemo(record[place.element])) continue;
        // For example, a memo text holding 0x1A is refused with kFieldRefused before any field of
        // the row changes.
        if (const char* why = MemoRefusal(record[place.element]))
            return theGlobals.m_ErrorList.Add(ids::kFieldRefused, "%s::%s: %s (%s %d)", GetAlias().c_str(),
                                              place.field, why, "SchemaTable", __LINE__);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        const ElementField& place = places[i];
        const int fieldNo = fieldNos[i];
        if (fieldNo < 0 || place.element >= record.size()) continue;
        const FieldHandle handle = Field(static_cast<std::size_t>(fieldNo));
        const std::string& value = record[place.element];
        // A refusal here returns at once, leaving the earlier places of this call already
        // assigned.
        StringId refused = 0;
        switch (m_schema.fields[static_cast<std::size_t>(fieldNo)].type) {
        case FieldType::Memo:
            // A memo that could not be read keeps its stored reference (a new row has none).
            if (!IsUnreadableMemo(value)) refused = SetMemo(handle, value);
            break;
        case FieldType::Date:
            // The place's form picks the setter, so the same field can take "DD-MMM-CCYY" or
            // CCYYMMDD.
            refused = place.form == DateForm::Text ? SetDateText(handle, value) : SetDate(handle, value);
            break;
        default:
            refused = SetString(handle, value);
        }
        if (refused != 0) return refused;
    }
    return 0;
}
