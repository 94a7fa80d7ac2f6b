#include "platform/xbase/SharedTable.h"

#include <climits>
#include <cstdlib>

#include "platform/xbase/File.h"

namespace xbase {

namespace {

// Open tables by real path. The engine runs on one thread (see DataFile.h).
std::map<std::string, std::weak_ptr<CSharedTable>>& Registry()
{
    static std::map<std::string, std::weak_ptr<CSharedTable>> registry;
    return registry;
}

std::string RealPath(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Rows read per pass while building tags: large enough to stream, small enough to hold.
constexpr std::uint32_t kBuildChunkBytes = 1 << 20;

}  // namespace

Result<std::shared_ptr<CSharedTable>> CSharedTable::Acquire(const std::string& dbfPath)
{
    const std::string real = RealPath(dbfPath);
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
        m_memoPath = RealPath(found);
        Result<CMemoFile> memo = CMemoFile::Open(m_memoPath);
        if (!memo.ok()) return memo.status();
        m_memo.emplace(std::move(memo.value()));
    }
    return {};
}

Status CSharedTable::Reopen() { return OpenFiles(); }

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

Status CSharedTable::BuildTags()
{
    std::vector<CNtxTag*> pending;
    for (auto& t : m_tags)
        if (!t->Built()) {
            t->StartBuild();
            pending.push_back(t.get());
        }
    if (pending.empty()) return {};
    const std::uint32_t count = m_dbf->RecordCount();
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, kBuildChunkBytes / m_dbf->RecordLength());
    const std::size_t length = m_dbf->RecordLength();
    std::string chunk;
    for (std::uint32_t first = 1; first <= count; first += perChunk) {
        const std::uint32_t n = std::min(perChunk, count - first + 1);
        if (Status st = m_dbf->ReadRecords(first, n, chunk); !st.ok()) return st;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::string_view record(chunk.data() + i * length, length);
            for (CNtxTag* t : pending) t->Add(t->KeyExpr().Evaluate(record, m_cp), first + i);
        }
    }
    for (CNtxTag* t : pending) t->FinishBuild();
    return {};
}

Status CSharedTable::RebuildTags()
{
    for (auto& t : m_tags) {
        t->StartBuild();
        t->SetInStep(false);
    }
    return BuildTags();
}

Status CSharedTable::BeforeChange()
{
    if (m_changed) return {};
    for (auto& t : m_tags)
        if (t->InStep())
            if (Status st = t->WipeSyncMark(); !st.ok()) return st;
    m_changed = true;
    return {};
}

Result<NtxSyncMark> CSharedTable::CurrentMark() const
{
    NtxSyncMark mark;
    mark.recordCount = m_dbf->RecordCount();
    Result<std::uint64_t> size = m_dbf->File().Size();
    if (!size.ok()) return size.status();
    Result<std::uint64_t> time = m_dbf->File().ModifiedNs();
    if (!time.ok()) return time.status();
    mark.tableSize = *size;
    mark.tableModifiedNs = *time;
    return mark;
}

Status CSharedTable::WriteTags()
{
    if (m_changed)
        for (auto& t : m_tags) t->SetInStep(false);
    bool any = false;
    for (auto& t : m_tags) any = any || !t->InStep();
    if (!any) return {};
    if (Status st = BuildTags(); !st.ok()) return st;
    Result<NtxSyncMark> mark = CurrentMark();
    if (!mark.ok()) return mark.status();
    for (auto& t : m_tags)
        if (!t->InStep())
            if (Status st = t->Write(*mark); !st.ok()) return st;
    m_changed = false;
    return {};
}

}  // namespace xbase
