// What a process killed in the middle of a write leaves in a database folder, found and removed
// when the folder is opened again.
#include "core/TessaraDoc.h"

#include <optional>
#include <set>
#include <string>

#include "core/DocTags.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/TableWalk.h"
#include "platform/TextTrim.h"
#include "platform/xbase/File.h"
#include "seams/StringIds.h"

using doc_tags::kSource;

namespace {

// A row holding nothing but its key (keyed tables) or nothing at all: an append cut off
// before its fields were written.
bool IsBareRow(const CSchemaTable& table)
{
    const xbase::CDataFile& data = *table.Data();
    for (int i = table.Schema().keyed ? 1 : 0; i < data.FieldCount(); ++i)
        if (data.FieldBytes(i).find_first_not_of(' ') != std::string_view::npos) return false;
    return true;
}

// The keys of the rows of `table` that were ever written whole, deleted ones included. A job
// marked deleted (or a Master whose rows all read as deleted) still owns its tests; only a job
// row that never reached the disk leaves them without one.
std::set<std::string, std::less<>> WrittenKeys(CSchemaTable& table)
{
    std::set<std::string, std::less<>> keys;
    xbase::CDataFile& data = *table.Data();
    const FieldHandle keyField = table.Field("KeyNo");
    for (std::uint32_t recno = 1; recno <= data.RecCount(); ++recno) {
        if (data.Go(recno) != 0) break;
        if (IsBareRow(table)) continue;
        std::string key;
        table.GetString(key, keyField);
        keys.emplace(Trim(key));
    }
    return keys;
}

}  // namespace

int CTessaraDoc::RemoveCutWriteFiles()
{
    Result<int> removed = xbase::RemoveLeftoverTemps(theGlobals.m_DatabaseFolder);
    if (!removed.ok()) {
        theGlobals.m_ErrorList.Add(ids::kCutWritesCleaned, "%s (%s %d)", removed.status().message().c_str(), kSource,
                                   __LINE__);
        return 0;
    }
    return *removed;
}

CSchemaTable* CTessaraDoc::OwnerTable(const CSchemaTable& table)
{
    if (&table == &m_Tests) return &m_Master;
    if (&table == &m_SubTests || &table == &m_Wiremap || &table == &m_Graph) return &m_Tests;
    if (&table == &m_Results) return &m_SubTests;
    if (&table == &m_CableLimit || &table == &m_CableGraph) return &m_Cable;
    return nullptr;
}

std::string CTessaraDoc::DeleteCutAppends()
{
    // An append adds its row at the end, and each open removes what the last kill left, so a
    // cut append can only be among the last rows: the walk stops at the first complete row,
    // and an open never reads a whole table. A power cut keeps the writes made since the last
    // sync in any order, so the last rows may also have lost the row that owns them: left, a
    // new owner given the same key would take them for its own. Owners are walked first.
    std::string deleted;
    std::optional<std::set<std::string, std::less<>>> jobKeys;  // read once, when a test needs it
    for (CSchemaTable* table : TablesInOpenOrder()) {
        xbase::CDataFile& data = *table->Data();
        CSchemaTable* owner = OwnerTable(*table);
        auto ownerless = [&] {
            if (!owner) return false;
            std::string parent;
            table->GetString(parent, table->Field("Parent"));
            if (owner == &m_Master) {
                if (!jobKeys) jobKeys = WrittenKeys(m_Master);
                return !jobKeys->contains(Trim(parent));
            }
            CTableWalk owning(*owner, owner->FirstTag(), parent);
            return !owning.Valid() && owning.status() == 0;
        };
        int count = 0;
        for (std::uint32_t recno = data.RecCount(); recno > 0; --recno) {
            if (data.Go(recno) != 0) break;
            if (data.Deleted()) continue;
            if (!IsBareRow(*table) && !ownerless()) break;
            DiscardAppended(*table);
            ++count;
        }
        if (count > 0) deleted += (deleted.empty() ? "" : ", ") + std::string(table->Name()) + " " + std::to_string(count);
    }
    return deleted;
}
