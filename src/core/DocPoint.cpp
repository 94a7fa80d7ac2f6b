// The folder's durable point as the document keeps it (docs/durable-point.md): each table's
// rows and the identity of its last row, recorded after each sync, made ready as the mark the
// first change writes, and read back at the open and checked against the tables.
#include "core/DocDurability.h"

#include <algorithm>

#include "core/DocTables.h"
#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "platform/Durability.h"
#include "platform/FileNames.h"
#include "platform/xbase/Codes.h"

using doc_tags::kSource;

std::vector<std::optional<std::uint32_t>> PointAtOpen::Proved() const
{
    return proves ? rows : std::vector<std::optional<std::uint32_t>>(rows.size());
}

bool PointAtOpen::PlacesRows() const
{
    return std::any_of(rows.begin(), rows.end(), [](const auto& placed) { return placed.has_value(); });
}

bool PointAtOpen::Stands() const
{
    return (state == durability::PointState::Settled || state == durability::PointState::Writing) && PlacesRows();
}

Result<std::uint64_t> CDocDurability::RowIdentity(const CSchemaTable& table, std::uint32_t recno)
{
    if (recno == 0) return kFnv1aBasis;
    std::uint64_t sum = 0;
    // Every byte but the deletion flag: the row's fields as the file holds them.
    const Status read = table.ReadRows(recno, 1, [&](std::string_view row) { sum = Fnv1a64(row.substr(1)); });
    if (!read.ok()) return read;
    return sum;
}

Result<std::vector<durability::TablePoint>> CDocDurability::CurrentTablePoints()
{
    std::vector<durability::TablePoint> points;
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open)) {
        // A closed table has no rows to vouch for: a point naming none would place nothing.
        if (!table->IsOpen()) return Status::Io(std::string(table->Name()) + ".dbf is closed");
        const auto rows = static_cast<std::uint32_t>(table->RecordCount());
        const Result<std::uint64_t> identity = RowIdentity(*table, rows);
        if (!identity.ok()) return identity.status();
        points.push_back({SplitPath(table->FilePath()).second, rows, *identity});
    }
    return points;
}

bool CDocDurability::RecordDurablePoint()
{
    if (!m_doc.TablesOpen()) return true;
    Result<std::vector<durability::TablePoint>> points = CurrentTablePoints();
    Status st = points.ok() ? Status() : points.status();
    if (points.ok()) {
        m_strArmedFolder = theGlobals.m_DatabaseFolder;
        st = durability::RecordPoint(m_strArmedFolder, *points);
    }
    if (st.ok()) return true;
    theGlobals.m_ErrorList.AddCodeBaseError(xbase::e4::kWrite, "%s (%s %d)", FailureText(theGlobals, st).c_str(),
                                            kSource, __LINE__);
    return false;
}

void CDocDurability::ArmDurablePoint()
{
    // A last row that cannot be read makes no mark ready: the rows a change then leaves are
    // kept by the next open, as nothing proves them.
    Result<std::vector<durability::TablePoint>> points = CurrentTablePoints();
    if (!points.ok()) return;
    m_strArmedFolder = theGlobals.m_DatabaseFolder;
    durability::ArmMark(m_strArmedFolder, std::move(*points));
}

PointAtOpen CDocDurability::ReadDurablePoint()
{
    const durability::DurablePoint read = durability::ReadPoint(theGlobals.m_DatabaseFolder);
    const std::vector<CSchemaTable*> tables = m_tables.InOrder(TableOrder::Open);
    PointAtOpen point{read.state, std::vector<std::optional<std::uint32_t>>(tables.size()), false};
    if (read.tables.empty()) return point;
    const bool old = read.state == durability::PointState::Old;
    std::vector<std::optional<std::uint32_t>> rows(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const CSchemaTable& table = *tables[i];
        const auto it = read.tables.find(AsciiLower(std::string(table.Name()) + ".dbf"));
        // The first format may lack a table; ours names all ten, and a line missing is no match.
        if (it == read.tables.end()) {
            if (old) continue;
            return point;
        }
        const durability::TablePoint& at = it->second;
        // Fewer rows than the point, or another row at its number: the point is another state's.
        if (table.RecordCount() < at.rows) return point;
        if (!old) {
            const Result<std::uint64_t> identity = RowIdentity(table, at.rows);
            if (!identity.ok() || *identity != at.lastRow) return point;
        }
        rows[i] = at.rows;
    }
    point.rows = std::move(rows);
    point.proves = read.state == durability::PointState::Writing;
    return point;
}

void CDocDurability::SettleAfterOpen(const PointAtOpen& point, bool settled)
{
    // A repair the disk refused leaves the mark on the disk, for the next open to take the rest
    // of the cut write out. Rows kept and told, or a point that is no file of ours, leave the
    // disk as it is; the first change writes the mark.
    if (!settled) {
        if (!point.proves) ArmDurablePoint();
        return;
    }
    // A settled point that places rows stands as it is.
    if (!point.proves && point.PlacesRows()) return ArmDurablePoint();
    // Nothing past the point is korv's unfinished work any more: a settled point is recorded over
    // the tables as they stand, so that no mark outlives the session that was cut and no open
    // has to search every test again. The cut session's writes were listed by no pass of this
    // process: every table file is synced first.
    Result<std::vector<durability::TablePoint>> points = CurrentTablePoints();
    if (!points.ok()) return;
    Status synced;
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open))
        for (const std::string& path : {table->FilePath(), table->MemoPath()})
            if (Status st = path.empty() ? Status() : durability::SyncFile(path); synced.ok()) synced = st;
    m_strArmedFolder = theGlobals.m_DatabaseFolder;
    if (!synced.ok()) return durability::ArmMark(m_strArmedFolder, std::move(*points));
    // What the repair took out reaches the disk at the open's done point, which records the
    // point over it: one recorded now would stand on rows still past it.
    if (point.proves && durability::Pending()) return;
    // A point that cannot be written is written by the next sync; the mark stands ready all the same.
    (void)durability::RecordPoint(m_strArmedFolder, *points);
}
