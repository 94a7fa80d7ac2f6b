// What a write cut short by a kill or a power cut leaves in a database folder, found and mended
// when the folder is opened again. Only what can be proved to come from the cut is touched: the
// rows past the folder's durable point, which no completed operation has called done, where
// the point's mark shows that korv was writing them (docs/durable-point.md). Without that
// proof every row is kept, and what a cut would have left is told.
#include "core/DocOpener.h"

#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/DocTables.h"
#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "platform/Durability.h"
#include "platform/TextFormat.h"
#include "platform/TextTrim.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using doc_tags::kSource;

namespace {

// A row no writer of ours leaves: a deletion flag that is neither blank nor '*' (the end mark
// or zeros of a row whose bytes never arrived), or a zero byte in its fields.
bool IsTornRow(const CTable& table)
{
    const std::string_view row = table.RowBytes();
    return (row[0] != ' ' && row[0] != '*') || row.find('\0') != std::string_view::npos;
}

// A row holding nothing but its key (keyed tables) or nothing at all: an append cut off
// before its fields were written.
bool IsBareRow(const CSchemaTable& table)
{
    for (std::size_t i = table.Schema().keyed ? 1 : 0; i < table.Schema().fields.size(); ++i)
        if (!table.StoredText(table.Field(i)).empty()) return false;
    return true;
}

}  // namespace

bool CDocOpener::MendCutTable(CSchemaTable& table)
{
    if (StringId rc = table.CutToRowsRead(); rc != 0) {
        theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
        return false;
    }
    return true;
}

bool CDocOpener::RepairCutWrites(const PointAtOpen& point)
{
    const int files = RemoveLeftoverTemps();
    // Owners come before their rows in the open order, so that the rows of an owner taken out
    // here follow it. A repair the disk refuses leaves that table as it was read, for the next
    // open to try again; the user hears of the first, with its cause.
    CutRun run;
    m_cutRepairs.clear();
    const std::vector<CSchemaTable*> tables = m_tables.InOrder(TableOrder::Open);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        CSchemaTable& table = *tables[i];
        if (!point.rows[i]) {
            // Unfinished tests show with a "?" wherever they are: without a point that places
            // the Tests table, the whole table is searched for them, and for nothing else.
            if (&table == &m_Tests && !point.proves)
                m_cutRepairs[&table].unfinished = FindUnfinishedTests(run.unfinishedJobs);
            continue;
        }
        CutRepair& counts = m_cutRepairs[&table];
        if (point.proves && !table.OpenDamage().empty()) {
            // Read in part: past the point only, or the user was asked (TellOpenDamage).
            if (table.RecordCount() < *point.rows[i]) continue;
            if (!CutToRowsRead(table, counts)) {
                run.Refuse(table);
                continue;
            }
        }
        RepairRowsPast(table, *point.rows[i], point.proves, counts, run);
    }
    bool kept = false;
    if (point.proves) {
        TellRepairs(files, m_cutRepairs);
    } else {
        TellRepairs(files, {});
        kept = TellKept(point, m_cutRepairs, run.unfinishedJobs);
    }
    if (run.refused)
        theGlobals.m_ErrorList.Report(mb::kIconExclamation, FormatInserts(theGlobals.String(ids::kCutRepairRefused),
                                                                          {std::string(run.refused->Name()) + ".dbf"}));
    return !run.refused && !kept;
}

int CDocOpener::RemoveLeftoverTemps()
{
    Result<int> removed = durability::RemoveLeftoverTemps(theGlobals.m_DatabaseFolder);
    if (removed.ok()) return *removed;
    theGlobals.m_ErrorList.Add(ids::kCutWritesCleaned, "%s (%s %d)", FailureText(theGlobals, removed.status()).c_str(),
                               kSource, __LINE__);
    return 0;
}

bool CDocOpener::CutToRowsRead(CSchemaTable& table, CutRepair& counts)
{
    // None left out: the header alone counted rows the file never received.
    const std::uint32_t leftOut = table.RowsLeftOut();
    counts.damage = table.OpenDamage();
    if (!MendCutTable(table)) return false;
    counts.torn += leftOut;
    counts.countCorrected = leftOut == 0;
    return true;
}

void CDocOpener::RepairRowsPast(CSchemaTable& table, std::uint32_t pointRows, bool proves, CutRepair& counts,
                                CutRun& run)
{
    const std::optional<TableId> ownerId = OwnerOf(table.Schema().id);
    CSchemaTable* owner = ownerId ? &m_tables.Table(*ownerId) : nullptr;
    const FieldHandle keyField = table.Schema().keyed ? table.Field("KeyNo") : -1;
    const FieldHandle parentField = owner ? table.Field("Parent") : -1;
    for (std::uint32_t recno = pointRows + 1; recno <= table.RecordCount(); ++recno) {
        if (!table.GoRow(recno)) break;
        if (table.RowDeleted()) continue;
        std::string key, parent;
        if (keyField >= 0) table.GetString(key, keyField);
        if (parentField >= 0) table.GetString(parent, parentField);
        std::uint64_t* count = CutKindOf(table, owner, parent, counts, run);
        if (!count) continue;
        if (proves && !m_doc.RowWriter().DiscardAppended(table)) {
            run.Refuse(table);
            break;
        }
        ++*count;
        if (!proves && count == &counts.unfinished) ++run.unfinishedJobs[std::string(Trim(parent))];
        // A kept unfinished test keeps its rows: they are not a cut write's of their own.
        if (!key.empty() && (proves || count != &counts.unfinished))
            run.takenOut[&table].insert(std::string(Trim(key)));
    }
}

std::uint64_t* CDocOpener::CutKindOf(CSchemaTable& table, CSchemaTable* owner, std::string_view parent,
                                     CutRepair& counts, const CutRun& run)
{
    if (IsTornRow(table)) {
        const char flag = table.RowBytes()[0];
        counts.unwritten += flag != ' ' && flag != '*' ? 1 : 0;
        return &counts.torn;
    }
    if (IsBareRow(table)) return &counts.removed;
    if (owner) {
        const auto taken = run.takenOut.find(owner);
        if ((taken != run.takenOut.end() && taken->second.contains(Trim(parent))) ||
            !owner->AnyRowHasKey(owner->FirstTag(), Trim(parent)))
            return &counts.removed;
    }
    if (&table == &m_Tests) {
        std::string status;
        table.GetString(status, table.Field("Status"));
        if (Trim(status) == kUnfinishedTestStatus) return &counts.unfinished;
    }
    return nullptr;
}

int CDocOpener::FindUnfinishedTests(std::map<std::string, int>& byJob)
{
    // Read in large pieces, not row by row: an archive of many tests is read at this open.
    const FieldHandle statusField = m_Tests.Field("Status"), parentField = m_Tests.Field("Parent");
    int found = 0;
    // What was read is told; the walks meet the rest.
    (void)m_Tests.ReadRows(1, static_cast<std::uint32_t>(m_Tests.RecordCount()), [&](std::string_view row) {
        if (row[0] != ' ' || Trim(m_Tests.FieldBytesOf(row, statusField)) != kUnfinishedTestStatus) return;
        ++byJob[std::string(Trim(m_Tests.FieldBytesOf(row, parentField)))];
        ++found;
    });
    return found;
}

bool CDocOpener::TellRowFindings(const PointAtOpen& point)
{
    std::string lines, ofNoJobLines, detail;
    const std::vector<CSchemaTable*> tables = m_tables.InOrder(TableOrder::Open);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        CSchemaTable* table = tables[i];
        const auto [unwritten, keyHeldTwice] = table->TakeRowFindings();
        // Rows the repair took out, or told of as kept where the point proved nothing, are told once.
        const auto mended = m_cutRepairs.find(table);
        const std::uint32_t told = mended == m_cutRepairs.end() ? 0 : static_cast<std::uint32_t>(mended->second.unwritten);
        const std::string file = std::string(table->Name()) + ".dbf";
        if (unwritten > told)
            lines += "\n" + FormatInserts(theGlobals.String(ids::kRowsNeverWritten), {file, std::to_string(unwritten - told)});
        if (keyHeldTwice > 0)
            lines += "\n" + FormatInserts(theGlobals.String(ids::kRowsKeyHeldTwice), {file, std::to_string(keyHeldTwice)});
        // A job another program removed leaves the jobs' table unlike the point: where the point
        // stands, the tests are as korv last saw them.
        if (table != &m_Tests || point.Stands()) continue;
        std::uint32_t ofNoJob = 0;
        for (const auto& [job, count] : TestsOfNoJob(point.rows[i].value_or(std::numeric_limits<std::uint32_t>::max()))) {
            ofNoJob += count;
            detail += " job " + job + " " + std::to_string(count) + " tests;";
        }
        if (ofNoJob > 0)
            ofNoJobLines += "\n" + FormatInserts(theGlobals.String(ids::kRowsOfNoJob), {file, std::to_string(ofNoJob)});
    }
    // The index builds find their rows once. The tests of no job are found at each open, and
    // told once to this document: its reopens (File Save) find the same.
    const bool ofNoJob = !ofNoJobLines.empty();
    if (ofNoJobLines != std::exchange(m_strOfNoJobTold, ofNoJobLines)) lines += ofNoJobLines;
    if (lines.empty()) return ofNoJob;
    const std::string text = theGlobals.String(ids::kRowsFoundUnplaced) + "\n" + lines;
    theGlobals.m_ErrorList.LogFinding(text, ids::kRowsFoundUnplaced,
                                      "rows kept as they are" + (detail.empty() ? "" : ", of no job:" + detail));
    if (IUserInterface* ui = theGlobals.m_pUserInterface) ui->MessageBox(text, "", mb::kOk | mb::kIconExclamation);
    return ofNoJob;
}

void CDocOpener::TellRepairs(int files, const std::map<const CSchemaTable*, CutRepair>& mended)
{
    std::string lines, detail;
    std::uint64_t unfinished = 0;
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open)) {
        auto it = mended.find(table);
        if (it == mended.end()) continue;
        const CutRepair& m = it->second;
        const std::uint64_t rows = m.torn + m.removed + m.unfinished;
        const std::string file = std::string(table->Name()) + ".dbf";
        if (m.countCorrected)
            lines += "\n" + FormatInserts(theGlobals.String(ids::kCutCountCorrected),
                                          {file, std::to_string(table->RecordCount())});
        if (rows > 0) lines += "\n" + FormatInserts(theGlobals.String(ids::kCutRowsOfTable), {file, std::to_string(rows)});
        if (rows == 0 && !m.countCorrected) continue;
        detail += std::string(detail.empty() ? "" : ", ") + table->Name() + " " + std::to_string(m.torn) + " torn, " +
                  std::to_string(m.removed) + " cut, " + std::to_string(m.unfinished) + " unfinished" +
                  (m.damage.empty() ? "" : " (" + m.damage + ")");
        unfinished += m.unfinished;
    }
    if (lines.empty() && files == 0) return;
    const std::string log = std::to_string(files) + " temporary files; rows: " + (detail.empty() ? "none" : detail);
    if (lines.empty()) {
        theGlobals.m_ErrorList.LogFinding(theGlobals.String(ids::kCutWritesCleaned), ids::kCutWritesCleaned, log);
        return;
    }
    std::string text = theGlobals.String(ids::kCutWritesRepaired) + "\n" + lines;
    if (unfinished > 0)
        text += "\n\n" + FormatInserts(theGlobals.String(ids::kUnfinishedTestsRemoved), {std::to_string(unfinished)});
    // Told once: the next open finds nothing past the point it has not already seen mended.
    theGlobals.m_ErrorList.LogFinding(text, ids::kCutWritesCleaned, log);
    // The command has told why its write was left unfinished: no power failure to tell of.
    if (m_bFailureTold) return;
    if (IUserInterface* ui = theGlobals.m_pUserInterface) ui->MessageBox(text, "", mb::kOk | mb::kIconInformation);
}

bool CDocOpener::TellKept(const PointAtOpen& point, const std::map<const CSchemaTable*, CutRepair>& found,
                           const std::map<std::string, int>& unfinishedJobs)
{
    // Whatever holds the point's name but a file of its own refuses every change until it is gone.
    static constexpr std::pair<durability::PointState, StringId> kNotOurs[] = {
        {durability::PointState::Link, ids::kPointIsALink},
        {durability::PointState::OtherName, ids::kPointHasOtherName},
        {durability::PointState::NotAFile, ids::kPointIsNotAFile},
    };
    std::vector<std::string> parts;
    for (const auto& [state, id] : kNotOurs)
        if (point.state == state) parts.push_back(FormatInserts(theGlobals.String(id), {durability::kPointFileName}));
    std::string lines, detail;
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Open)) {
        const auto it = found.find(table);
        if (it == found.end() || it->second.torn + it->second.removed == 0) continue;
        const std::string file = std::string(table->Name()) + ".dbf";
        lines += "\n" + FormatInserts(theGlobals.String(ids::kRowsKeptOfTable),
                                      {file, std::to_string(it->second.torn + it->second.removed)});
        detail += " " + file + " " + std::to_string(it->second.torn) + " torn, " + std::to_string(it->second.removed) + " cut;";
    }
    if (!lines.empty()) parts.push_back(theGlobals.String(ids::kRowsKeptUnproved) + "\n" + lines);
    if (!unfinishedJobs.empty()) {
        std::string jobs = theGlobals.String(ids::kUnfinishedTestsKept) + "\n";
        for (const auto& [jobKey, count] : unfinishedJobs) {
            std::string name = jobKey;
            if (m_Master.FindByKey(jobKey)) m_Master.GetString(name, m_Master.Field("Name"));
            jobs += "\n" + FormatInserts(theGlobals.String(ids::kUnfinishedTestsOfJob), {name, std::to_string(count)});
            detail += " job " + jobKey + " " + std::to_string(count) + " unfinished;";
        }
        parts.push_back(jobs);
    }
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "\n\n") + part;
    // Told at each open until the next point covers these rows, but once to this document:
    // its reopens (File Save) find the same.
    if (text.empty()) return false;
    if (text == std::exchange(m_strKeptTold, text)) return true;
    theGlobals.m_ErrorList.LogFinding(text, ids::kRowsKeptUnproved,
                                      std::string("rows kept, the durable point (") + durability::StateName(point.state) +
                                          ") proving nothing:" + detail);
    if (IUserInterface* ui = theGlobals.m_pUserInterface) ui->MessageBox(text, "", mb::kOk | mb::kIconExclamation);
    return true;
}
