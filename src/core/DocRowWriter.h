// The one shape every row the document stores is written in, and the limit of the seven-digit
// keys within an operation (an upload, an import, a paste). The parts that store rows (jobs,
// tests) write through it; a writer reports its own failure at once (string 401 and its own
// message), and refuses a record holding a character the table's code page cannot hold before
// anything is written.
#pragma once
#include <span>
#include <string>

#include "core/DocDurability.h"
#include "database/SchemaTable.h"
#include "database/TableWalk.h"
#include "database/WholeTest.h"
#include "seams/StringIds.h"

class CDocTables;
class CSchemaTable;
class CTable;
class CTessaraDoc;

class CDocRowWriter {
public:
    CDocRowWriter(CTessaraDoc& doc, CDocTables& tables) : m_doc(doc), m_tables(tables) {}
    CDocRowWriter(const CDocRowWriter&) = delete;
    CDocRowWriter& operator=(const CDocRowWriter&) = delete;

    // Whether a new row was refused in the operation under way because its table has given
    // its last seven-digit key. The first refusal tells the user once, naming the table; the
    // later appends to that table are refused without a word, and the operation stops. A new
    // operation (BeginStoring, or a job or customer saved on its own) starts clear.
    bool KeysUsedUp() const { return !m_strKeysUsedUp.empty(); }
    // An upload, import or paste begins: every table is asked for keys again. Moving the
    // receiving job within it keeps what the operation has met.
    void BeginStoring() { m_strKeysUsedUp.clear(); }
    // Whether the keyed tables have the new keys a test's rows need, asked before any of them
    // is written, so that a test is never stored in part at the last key. False, after telling
    // the user once (naming the table), when one would have to give a key past its last, and
    // then without a word for the rest of the operation.
    bool KeysLeftFor(const KeysNeeded& needed);
    // The table whose keys ran out in the operation under way ("" none): a change made for that
    // operation later, as an operation of its own, hands it back.
    const std::string& UsedUpTable() const { return m_strKeysUsedUp; }
    void SetUsedUpTable(std::string table) { m_strKeysUsedUp = std::move(table); }

    // --- for the parts that store rows -------------------------------------------------------
    // True, after reporting the writer's failure, when a text of the record holds a character
    // the table's code page cannot hold: the writer then writes nothing.
    bool RefuseUnstorable(const CSchemaTable& table, std::span<const std::string> record, StringId failureId);
    // Selects the KeyNo tag, appends a new row (empty key) or finds the row by its whole key,
    // assigns the fields (`assign(isNew)`), commits, and selects the caller's tag again. A
    // commit refused after an append takes the appended row out again; any failure is reported
    // at once. True when the row was written.
    template <typename Assign>
    bool WriteRow(CSchemaTable& table, const std::string& key, StringId failureId, Assign assign);
    // WriteRow as a command, answering the row's KeyNo, "" when nothing was written. A row
    // `stored alone` (a job, a customer, a test rewritten by its key) starts an operation of
    // its own for the keys' limit.
    enum class Stored { WithOthers, Alone };
    template <typename Assign>
    std::string WriteKeyed(CSchemaTable& table, const std::string& key, StringId failureId, Stored stored,
                           Assign assign);
    // Deletes a row whose commit failed right after its append, or that a cut append left
    // (a Customer row is given a name of its own first); false when the delete failed.
    bool DiscardAppended(CSchemaTable& table);
    // Sets DateMod, and Created for a new row, to today (CCYYMMDD).
    static void StampDates(CSchemaTable& table, bool isNew);
    // Releases the engine's hold on the current row (commits it); false after pushing.
    static bool Unlock(CTable& table, int line);
    // Pushes the writer's message with the document's source tag, then shows string 401, a
    // blank and the table's file ("Master.dbf"): the user knows files, not tables; the cause
    // follows from the error list.
    static void ReportWriteFailure(const CSchemaTable& table, StringId messageId, int line);

private:
    // Tells the user that `table` has no key left, once per operation.
    void TellKeysUsedUp(const CSchemaTable& table);

    CTessaraDoc& m_doc;
    CDocTables& m_tables;
    std::string m_strKeysUsedUp;  // the table whose keys ran out in this operation
};

template <typename Assign>
bool CDocRowWriter::WriteRow(CSchemaTable& table, const std::string& key, StringId failureId, Assign assign)
{
    const bool isNew = key.empty();
    // The user knows already, and the operation is stopping.
    if (isNew && m_strKeysUsedUp == table.Name()) return false;
    bool ok = false;
    StringId refusal = 0;
    {
        // An empty key finds no row; the append then takes the next key in the same tag.
        CTableWalk row(table, table.FirstTag(), key);
        if (isNew) refusal = table.AppendRecord();
        ok = isNew ? refusal == 0 : row.Valid();
        if (ok) {
            // A refused field fails the whole row: a new one is taken out again, a rewritten one
            // is not committed (its refusal came before anything was assigned).
            ok = assign(isNew) == 0 && Unlock(table, __LINE__);
            if (!ok && isNew) DiscardAppended(table);
        }
    }
    if (refusal == ids::kKeysUsedUp)
        TellKeysUsedUp(table);
    else if (!ok)
        ReportWriteFailure(table, failureId, __LINE__);
    return ok;
}

template <typename Assign>
std::string CDocRowWriter::WriteKeyed(CSchemaTable& table, const std::string& key, StringId failureId, Stored stored,
                                      Assign assign)
{
    CDocCommand command(m_doc);
    std::string written;
    // A row stored on its own is an operation of its own.
    if (stored == Stored::Alone) m_strKeysUsedUp.clear();
    if (!WriteRow(table, key, failureId, assign)) return written;
    table.GetString(written, table.Field(std::size_t{0}));
    return written;
}
