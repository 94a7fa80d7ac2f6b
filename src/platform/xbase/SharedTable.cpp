#include "platform/xbase/SharedTable.h"

#include <algorithm>
#include <cstdlib>

#include "platform/DurablePoint.h"
#include "platform/xbase/DbfFormat.h"
#include "platform/xbase/File.h"
#include "platform/xbase/TableRewriter.h"

namespace xbase {

namespace {

// Open tables by real path. The engine runs on one thread.
std::map<std::string, std::weak_ptr<CSharedTable>>& Registry()
{
    static std::map<std::string, std::weak_ptr<CSharedTable>> registry;
    return registry;
}

// Rows read per pass while building tags: large enough to stream, small enough to hold.
constexpr std::uint32_t kBuildChunkBytes = 1 << 20;

}  // namespace

Result<std::shared_ptr<CSharedTable>> CSharedTable::Acquire(const std::string& dbfPath)
{
    const std::string real = RealPathOf(dbfPath);
    auto& registry = Registry();
    if (auto it = registry.find(real); it != registry.end()) {
        if (std::shared_ptr<CSharedTable> shared = it->second.lock()) {
            // A file created anew under the same name since is another table.
            CFile probe;
            if (probe.Open(real).ok()) {
                auto now = probe.Identity();
                auto then = shared->m_dbf->File().Identity();
                if (now.ok() && then.ok() && *now == *then) return shared;
            }
        }
    }
    // A memo compress cut short between its two renames is finished before anything is read.
    if (Status st = FinishMemoCompress(real); !st.ok()) return st;
    std::shared_ptr<CSharedTable> table(new CSharedTable);
    table->m_dbfPath = real;
    if (Status st = table->OpenFiles(); !st.ok()) return st;
    registry[real] = table;
    return table;
}

CSharedTable::~CSharedTable()
{
    auto& registry = Registry();
    if (auto it = registry.find(m_dbfPath); it != registry.end() && it->second.expired()) registry.erase(it);
}

Status CSharedTable::OpenFiles()
{
    Result<CDbfFile> dbf = CDbfFile::Open(m_dbfPath);
    if (!dbf.ok()) return dbf.status();
    m_dbf.emplace(std::move(dbf.value()));
    m_cp = CodePageFromDriver(m_dbf->Header().driver);
    m_memo.reset();
    m_memoPath.clear();
    bool hasMemo = false;
    for (const DbfField& f : m_dbf->Fields()) hasMemo = hasMemo || f.info.type == FieldType::Memo;
    if (hasMemo) {
        std::string base = m_dbfPath.substr(0, m_dbfPath.size() - std::min<std::size_t>(4, m_dbfPath.size()));
        // The table's own spelling first ("x.dbt"), then any other (folders from Windows).
        std::string found = FindNoCase(base + ".dbt");
        if (found.empty()) return Status::NotFound("no memo file " + base + ".dbt");
        m_memoPath = RealPathOf(found);
        Result<CMemoFile> memo = CMemoFile::Open(m_memoPath);
        if (!memo.ok()) return memo.status();
        m_memo.emplace(std::move(memo.value()));
    }
    return {};
}

Status CSharedTable::Reopen()
{
    m_mark.reset();
    return OpenFiles();
}

CNtxTag* CSharedTable::TagByPath(const std::string& realPath) const
{
    for (const auto& t : m_tags)
        if (t->FilePath() == realPath) return t.get();
    return nullptr;
}

void CSharedTable::AddTag(std::unique_ptr<CNtxTag> tag)
{
    for (auto& t : m_tags)
        if (t->FilePath() == tag->FilePath()) {
            *t = std::move(*tag);  // in place: other opens of the table may hold this tag
            return;
        }
    m_tags.push_back(std::move(tag));
}

bool CSharedTable::Owns(const CTag* tag) const
{
    for (const auto& t : m_tags)
        if (t.get() == tag) return true;
    return false;
}

bool CSharedTable::HasTagsToBuild() const
{
    for (const auto& t : m_tags)
        if (t->NeedsBuild()) return true;
    return false;
}

Status CSharedTable::BuildTags(const BuildProgress& progress)
{
    std::vector<CNtxTag*> pending;
    std::vector<CNtxKeyList> lists;
    for (auto& t : m_tags)
        if (t->NeedsBuild()) {
            t->DropTree();
            pending.push_back(t.get());
            lists.emplace_back(t->KeyLength());
        }
    if (pending.empty()) return {};
    const std::uint32_t count = m_dbf->RecordCount();
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, kBuildChunkBytes / m_dbf->RecordLength());
    const std::size_t length = m_dbf->RecordLength();
    std::vector<std::uint32_t> skipped = Unindexed();
    std::sort(skipped.begin(), skipped.end());
    std::string chunk;
    std::uint32_t unwritten = 0;
    if (progress) progress(0, count);
    for (std::uint32_t first = 1; first <= count; first += perChunk) {
        const std::uint32_t n = std::min(perChunk, count - first + 1);
        if (Status st = m_dbf->ReadRecords(first, n, chunk); !st.ok()) return st;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (std::binary_search(skipped.begin(), skipped.end(), first + i)) continue;
            std::string_view record(chunk.data() + i * length, length);
            if (record[0] != kLiveFlag && record[0] != kDeletedFlag) ++unwritten;
            for (std::size_t t = 0; t < pending.size(); ++t)
                lists[t].Add(pending[t]->KeyExpr().Evaluate(record, m_cp), first + i);
        }
        if (progress) progress(first + n - 1, count);
    }
    // A table with changes not yet flushed gets its marks at the flush; an unchanged one now.
    std::optional<NtxSyncMark> mark;
    if (!m_changed) {
        Result<NtxSyncMark> current = CurrentMark();
        if (!current.ok()) return current.status();
        mark = *current;
    }
    m_findings.unwritten = std::max(m_findings.unwritten, unwritten);
    for (std::size_t t = 0; t < pending.size(); ++t) {
        std::vector<std::uint32_t>& heldTwice = m_findings.keyHeldTwice;
        for (std::uint32_t recno : lists[t].Sort(pending[t]->Unique())) heldTwice.push_back(recno);
        std::sort(heldTwice.begin(), heldTwice.end());
        heldTwice.erase(std::unique(heldTwice.begin(), heldTwice.end()), heldTwice.end());
        if (Status st = pending[t]->WriteFile(lists[t], mark ? &*mark : nullptr); !st.ok()) return st;
        lists[t] = CNtxKeyList(1);  // free the keys before the next file is sorted
    }
    return {};
}

Status CSharedTable::RebuildTags()
{
    for (auto& t : m_tags) t->DropTree();
    return BuildTags();
}

void CSharedTable::NoteRebuilt(CNtxTag& tag, const Status& why)
{
    if (!m_warning.empty()) m_warning += "; ";
    m_warning += why.message() + "; " + tag.FilePath() + " is rebuilt from the table";
    tag.DropTree();
}

Status CSharedTable::BeforeChange()
{
    if (m_changed) return {};
    // The folder's record that korv is writing past its durable point is on the disk first.
    if (Status st = durability::MarkBeforeChange(m_dbfPath); !st.ok()) return st;
    m_changed = true;
    m_mark.reset();
    return {};
}

bool CSharedTable::FolderNamesStill(const std::string& folder, std::uint64_t writtenNs,
                                    std::optional<FolderStamp>& tellsNextTime) const
{
    tellsNextTime.reset();
    Result<FolderStamp> now = FolderStampOf(folder);
    if (!now.ok()) return false;
    // A change after this look gets a time no older than the table's write, by the same clock
    // and at its grain; so the stamp can tell next time only when the folder changed before
    // that write. One that changed within the same tick must be looked at file by file.
    if (now->LatestNs() < writtenNs) tellsNextTime = *now;
    return m_stillFolder && *m_stillFolder == *now;
}

Result<NtxSyncMark> CSharedTable::CurrentMark() const
{
    if (m_mark && !m_changed) return *m_mark;
    NtxSyncMark mark;
    mark.recordCount = m_dbf->RecordCount();
    Result<std::pair<std::uint64_t, std::uint64_t>> stat = m_dbf->File().SizeAndModifiedNs();
    if (!stat.ok()) return stat.status();
    mark.tableSize = stat->first;
    mark.tableModifiedNs = stat->second;
    if (!m_changed) m_mark = mark;
    return mark;
}

void CSharedTable::RemoveUnindexed(std::uint32_t recno)
{
    std::erase_if(m_unindexed, [recno](const Appended& a) { return a.recno == recno; });
}

bool CSharedTable::IsUnindexed(std::uint32_t recno) const
{
    for (const Appended& a : m_unindexed)
        if (a.recno == recno) return true;
    return false;
}

std::vector<std::uint32_t> CSharedTable::Unindexed() const
{
    std::vector<std::uint32_t> rows;
    for (const Appended& a : m_unindexed) rows.push_back(a.recno);
    return rows;
}

Status CSharedTable::IndexAppended(const CDataFile* reader)
{
    if (m_unindexed.empty() || (m_unindexed.size() == 1 && m_unindexed[0].owner == reader)) return {};
    std::vector<Appended> others;
    std::erase_if(m_unindexed, [&](const Appended& a) {
        if (a.owner == reader) return false;
        others.push_back(a);
        return true;
    });
    std::string row;
    for (const Appended& a : others) {
        *a.pending = false;
        if (Status st = m_dbf->ReadRecord(a.recno, row); !st.ok()) return st;
        for (auto& t : m_tags) {
            const std::string key = t->KeyExpr().Evaluate(row, m_cp);
            if (Status st = ChangeTree(*t, [&](CNtxTree& tree) { return tree.Insert(key, a.recno); }); !st.ok()) return st;
        }
    }
    return {};
}

Status CSharedTable::Flush()
{
    if (Status st = IndexAppended(nullptr); !st.ok()) return st;
    if (HasTagsToBuild())
        if (Status st = BuildTags(); !st.ok()) return st;
    if (!m_changed) return {};
    // The table first: a process stopped before the marks leaves files that are rebuilt.
    if (Status st = m_dbf->Flush(); !st.ok()) return st;
    Result<NtxSyncMark> mark = CurrentMark();
    if (!mark.ok()) return mark.status();
    const std::string folder = SplitPath(m_dbfPath).first;
    std::optional<FolderStamp> seen;
    const bool namesStill = FolderNamesStill(folder, mark->tableModifiedNs, seen);
    m_stillFolder.reset();  // kept only once every file was seen to be in place
    for (auto& t : m_tags) {
        // A file deleted or replaced under the open tree is written anew at its name.
        const bool mayBeGone = !namesStill || SplitPath(t->FilePath()).first != folder;
        if (mayBeGone && !t->Tree()->StillAtPath()) {
            NoteRebuilt(*t, Status::NotFound(t->FilePath() + " was removed while open"));
            if (Status st = BuildTags(); !st.ok()) return st;
        }
        if (Status st = t->Tree()->Flush(&*mark); !st.ok()) return st;
    }
    m_stillFolder = seen;
    m_changed = false;
    return {};
}

}  // namespace xbase
