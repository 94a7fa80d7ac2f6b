// What the ten table classes share, driven by each table's schema: open, recreate, reindex
// and close in a folder, binding field and tag handles by name, the alias slot of the class,
// saved positions by the key field, key allocation and blank appends, deleting a row, finding
// a row by key, and moving record elements to and from fields by a table of their places.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/Table.h"
#include "database/TableSchema.h"

// Where one record element lives: a field, and for dates the form it travels in.
enum class DateForm { Stored, Text };  // CCYYMMDD, or "DD-MMM-CCYY"
struct ElementField {
    std::size_t element;
    const char* field;
    DateForm form = DateForm::Stored;
};

// Why a memo field would refuse `text` (the memo end mark 0x1A inside, or more than a memo
// may hold); null when it would take it.
const char* MemoRefusal(std::string_view text);

class CSchemaTable : public CTable {
public:
    // A keyed append refuses once the next key would need an eighth digit.
    static constexpr long kLastKey = 9999999;
    // Attempts of one append; nothing changes the table between two, so a refusal repeats.
    static constexpr int kMaxAppendAttempts = 3;

    // An object destroyed while open closes its table, so that its alias slot is not lost for
    // the rest of the process.
    ~CSchemaTable() override;

    const TableSchema& Schema() const { return m_schema; }
    const char* Name() const { return m_schema.name; }
    int Slot() const { return m_slot; }

    int Open() override;
    int Create() override;
    int Close() override;
    // Closes writing nothing (see CTable::AbandonTable).
    void Abandon();
    int Reindex() override;
    // Selects the first tag and seeks the key of the top saved position; a miss gives 248.
    int Reposition() override;

    StringId OpenAt(const std::string& folder);
    StringId CreateAt(const std::string& folder);
    StringId RecreateAt(const std::string& folder, std::uint8_t driver = kDriverCp1252);
    StringId Recreate() { return RecreateAt(theFolder()); }
    StringId ReindexAt(const std::string& folder);
    void BindFields();

    // Saves the current row's key field (KeyNo, or Parent in tables without one).
    using CTable::PushPosition;
    bool PushPosition();

    // The table's own field and tag handles, bound by name while it is open.
    FieldHandle Field(std::string_view name) const;
    FieldHandle Field(std::size_t fieldNo) const { return fieldNo < m_fields.size() ? m_fields[fieldNo] : -1; }
    TagHandle Tag(std::size_t indexNo) const { return indexNo < m_tags.size() ? m_tags[indexNo] : nullptr; }
    TagHandle FirstTag() const { return Tag(0); }
    // The tag the document selects once the table is open (TableSet.h).
    TagHandle WorkingTag() const;

    // The row whose key in the first tag (KeyNo, or Parent) is exactly `key`: selects that tag,
    // seeks the whole key and selects the caller's tag again. True standing on the row; false
    // at end of file, also for an empty key or a part of a key.
    bool FindByKey(std::string_view key);

    // The keys a keyed table can still give: kLastKey less its last key, or less the key it
    // passes over where that is higher. The current row is lost.
    long KeysLeft();
    // Appends a row with the next KeyNo (keyed tables) or a blank row; the new row is current.
    // The next key is one past the last key, and past the key given to PassOverKeysUpTo. A
    // refused append writes nothing and leaves the table at end of file.
    StringId AppendRecord();
    // Rows of other tables name keys up to `key` (their owner was removed by another program):
    // until the table closes, the next key passes over them, so that a new row never takes
    // those rows for its own.
    void PassOverKeysUpTo(long long key) { m_keysNamedUpTo = key; }
    // The highest seven-digit key the rows' Parent field names, deleted rows included; 0 for a
    // table without one, or without such a key. The current row is lost.
    long long HighestParentKey();
    // Deletes the current row; on failure `message` is string 354.
    bool DeleteRecord(std::string& message);

    // Moves record elements from and to the current row by a table of their places. Writing
    // stops at the first refused assignment, which is on the error list (246, naming the
    // table, the field and why) and answered; a refusal known from the value alone (a memo
    // holding the memo end mark 0x1A, or longer than a memo may be) is found before anything
    // is assigned. The caller then abandons the row. 0 when every element was written. A memo
    // element holding kUnreadableMemo leaves the memo as the row stores it.
    void ReadElements(std::span<std::string> record, std::span<const ElementField> places) const;
    [[nodiscard]] StringId WriteElements(std::span<const std::string> record, std::span<const ElementField> places);

protected:
    CSchemaTable(TableId id, std::uint16_t& aliasMask);

    // The open tag whose key expression is `expression` as the folder format writes it
    // ("NAME", "UPPER(FROM) + UPPER(TO)"): the table classes name their tags through it.
    TagHandle TagOf(std::string_view expression) const;

    // The source tag of this class's error-list entries.
    StringId PushAgain(StringId id, int line) const;

private:
    // The schema's field number of each place (-1 for a name it lacks), found once per places
    // table: the tables are static, so their address and length name them. Row writers call
    // this for every row.
    const std::vector<int>& FieldNumbers(std::span<const ElementField> places) const;

    static std::string theFolder();
    StringId AppendKeyed();
    StringId AppendBlank();
    void AbandonAppend();
    void Unbind();

    const TableSchema& m_schema;
    std::uint16_t& m_aliasMask;  // shared by every object of the class
    int m_slot = 0;
    std::vector<FieldHandle> m_fields;  // in field order
    std::vector<TagHandle> m_tags;      // in index-list order
    struct PlaceNumbers {
        const ElementField* places;
        std::size_t count;
        std::vector<int> fieldNos;
    };
    mutable std::vector<PlaceNumbers> m_placeNumbers;  // a few per class: its read and write tables
    long long m_keysNamedUpTo = 0;  // PassOverKeysUpTo
};
