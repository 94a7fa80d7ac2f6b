#include "backup/RestoreCheck.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/TableSet.h"
#include "platform/xbase/DbfFile.h"
#include "platform/xbase/DbfFormat.h"
#include "platform/xbase/File.h"
#include "platform/xbase/KeyExpression.h"
#include "platform/xbase/MemoFile.h"
#include "platform/xbase/MemoFormat.h"
#include "platform/xbase/NtxFile.h"
#include "platform/xbase/NtxFormat.h"

using namespace xbase;

namespace {

enum class Kind { Table, Memo, Index, Other };

struct KindRow {
    const char* extension;
    Kind kind;
};
// Tables first: an index's bounds and key are judged against its table, already written.
constexpr KindRow kKinds[] = {{".dbf", Kind::Table}, {".dbt", Kind::Memo}, {".ntx", Kind::Index}};

Kind KindOf(const std::string& name)
{
    for (const KindRow& row : kKinds) {
        const std::size_t n = std::char_traits<char>::length(row.extension);
        if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, row.extension) == 0) return row.kind;
    }
    return Kind::Other;
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

ZipStatus Refuse(const std::string& name, const std::string& why)
{
    return ZipStatus::Refused("\"" + name + "\": " + why);
}

// The index file of the database called `name`, with the schema of its table; null for a file
// of the user's own.
struct KnownIndex {
    const TableSchema* table = nullptr;
    const IndexDef* index = nullptr;
};
KnownIndex FindIndex(const std::string& name)
{
    for (const TableSchema& schema : AllSchemas())
        for (const IndexDef& index : schema.indexes)
            if (SameName(name, index.file)) return {&schema, &index};
    return {};
}

// The staged table an index belongs to: its schema's table, or for an index of the user's own
// the table of the same base name.
std::string TableFileOf(const std::string& indexName)
{
    const KnownIndex known = FindIndex(indexName);
    if (known.table) return std::string(known.table->name) + ".dbf";
    return indexName.substr(0, indexName.size() - 4) + ".dbf";
}

const ZipEntry* FindEntry(const std::vector<ZipEntry>& entries, const std::string& name)
{
    auto it = std::find_if(entries.begin(), entries.end(), [&](const ZipEntry& e) { return SameName(e.name, name); });
    return it == entries.end() ? nullptr : &*it;
}

// The staged file called `name` in any letter case, or "".
std::string StagedFile(const std::string& staged, const std::string& name) { return FindNoCase(staged + name); }

Result<std::uint32_t> StagedRecordCount(const std::string& path)
{
    CFile file;
    if (Status st = file.Open(path); !st.ok()) return st;
    char head[kHdrSize];
    if (Status st = file.ReadExact(0, head, sizeof head); !st.ok()) return st;
    return GetU32(head + kHdrRecordCount);
}

ZipStatus TableBounds(const std::string& name, std::string_view head, ZipEntryBounds& bounds)
{
    if (head.size() < kHdrSize) return Refuse(name, "shorter than a table header");
    const std::uint16_t headerLength = GetU16(head.data() + kHdrHeaderLength);
    if (headerLength < kHdrSize + kFieldDescSize + 1)
        return Refuse(name, "not a table: its header length " + std::to_string(headerLength) + " is too short for one");
    if (head.size() < headerLength) return Refuse(name, "shorter than its own header of " + std::to_string(headerLength) + " bytes");
    Result<DbfHeader> header = ParseDbfHeader(head.substr(0, headerLength));
    if (!header.ok()) return Refuse(name, "not a table: " + header.status().message());
    // Rows, then the end mark that readers do without.
    bounds.least = header->headerLength + std::uint64_t{header->recordCount} * header->recordLength;
    bounds.most = bounds.least + 1;
    return ZipStatus::Ok();
}

ZipStatus MemoBounds(const std::string& name, std::string_view head, ZipEntryBounds& bounds)
{
    if (head.size() < 4) return Refuse(name, "shorter than a memo file header");
    const std::uint32_t nextFree = GetU32(head.data() + kMemoNextFree);
    if (nextFree == 0) return Refuse(name, "not a memo file: its next free block is 0");
    // The file ends with the block before the next free one, its last memo perhaps unpadded.
    bounds.least = (std::uint64_t{nextFree} - 1) * kMemoBlockSize + 1;
    bounds.most = std::uint64_t{nextFree} * kMemoBlockSize;
    return ZipStatus::Ok();
}

ZipStatus IndexBounds(const std::string& name, std::string_view head, const std::string& staged, ZipEntryBounds& bounds)
{
    if (head.size() < kNtxPageSize) return Refuse(name, "shorter than an index header page");
    Result<NtxHeader> header = ParseNtxHeader(head.substr(0, kNtxPageSize), UINT32_MAX);
    if (!header.ok()) return Refuse(name, "not an index: " + header.status().message());
    const std::string table = StagedFile(staged, TableFileOf(name));
    if (table.empty()) return Refuse(name, "an index without its table " + TableFileOf(name));
    Result<std::uint32_t> records = StagedRecordCount(table);
    if (!records.ok()) return Refuse(name, records.status().message());
    // Every page past the header holds at least one key, or lies on the free list that
    // changes leave: a generous multiple of the table's rows.
    bounds.least = std::uint64_t{std::max(header->root, header->freePage)} + kNtxPageSize;
    bounds.most = kNtxPageSize * (16 + 4 * (std::uint64_t{*records} + 1));
    return ZipStatus::Ok();
}

// A file mapped for reading while it is checked.
class CMapped {
public:
    Status Map(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return IoError(path, errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size == 0) {
            ::close(fd);
            return Status::BadFormat(path + ": empty");
        }
        m_size = static_cast<std::size_t>(st.st_size);
        m_data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (m_data == MAP_FAILED) {
            m_data = nullptr;
            return IoError(path, errno);
        }
        return Status::Ok();
    }
    ~CMapped()
    {
        if (m_data) ::munmap(m_data, m_size);
    }
    std::string_view Bytes() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    void* m_data = nullptr;
    std::size_t m_size = 0;
};

// Its header's record of the table matches the table as the archive holds it: the rows and the
// size, and the time as far as the archive keeps it (two-second steps).
bool InStep(const NtxHeader& header, const CDbfFile& table, std::uint64_t tableSize, const ZipEntry* tableEntry)
{
    if (!header.hasSyncMark || !tableEntry || tableEntry->modified == 0) return false;
    const std::int64_t markSeconds = static_cast<std::int64_t>(header.sync.tableModifiedNs / 1000000000u);
    return header.sync.recordCount == table.RecordCount() && header.sync.tableSize == tableSize &&
           std::llabs(markSeconds - static_cast<std::int64_t>(tableEntry->modified)) <= 2;
}

ZipStatus CheckIndex(const std::string& staged, const std::string& name, const std::vector<ZipEntry>& entries)
{
    const std::string path = staged + name;
    CMapped image;
    if (Status st = image.Map(path); !st.ok()) return Refuse(name, st.message());
    Result<NtxHeader> header = ParseNtxHeader(image.Bytes(), image.Bytes().size());
    if (!header.ok()) return Refuse(name, "not an index: " + header.status().message());
    const KnownIndex known = FindIndex(name);
    if (known.index && header->expression != known.index->expression)
        return Refuse(name, "its key \"" + header->expression + "\" is not the key \"" + known.index->expression +
                                "\" of this index: it belongs to another table");
    const std::string tableName = TableFileOf(name);
    Result<CDbfFile> table = CDbfFile::Open(StagedFile(staged, tableName));
    if (!table.ok()) return Refuse(name, table.status().message());
    Result<CKeyExpression> key = CKeyExpression::Parse(header->expression, table->Fields());
    if (!key.ok()) return Refuse(name, "its key does not fit the table " + tableName + ": " + key.status().message());
    if (key->Length() != header->keySize) return Refuse(name, "its key size does not fit the table " + tableName);
    std::uint64_t keys = 0;
    if (Status st = CheckNtxTree(image.Bytes(), *header, keys); !st.ok()) return Refuse(name, st.message());

    Result<std::uint64_t> tableSize = table->File().Size();
    Result<std::uint64_t> tableTime = table->File().ModifiedNs();
    if (!tableSize.ok() || !tableTime.ok()) return Refuse(name, "its table cannot be read");
    // An index in step keeps its record of the table, now under the time the table got here;
    // any other is rebuilt at the open.
    if (!InStep(*header, *table, *tableSize, FindEntry(entries, tableName))) return ZipStatus::Ok();
    std::string page(image.Bytes().substr(0, kNtxPageSize));
    NtxSyncMark mark = header->sync;
    mark.tableModifiedNs = *tableTime;
    PutNtxSyncMark(page, &mark);
    CFile file;
    Status st = file.Open(path);
    if (st.ok()) st = file.WriteAt(0, page);
    if (st.ok()) st = file.Sync();
    return st.ok() ? ZipStatus::Ok() : ZipStatus::Write(st.message());
}

// The files of the database an archive must hold: put beside the folder's own, a part of one
// database would make a mix of two. Indexes may be missing: the open builds them.
ZipStatus CheckWhole(const std::vector<ZipEntry>& entries)
{
    if (!FindEntry(entries, FilesOf(TableId::Master).table))
        return ZipStatus::Foreign("the archive holds no Master.dbf: it is not the backup of a database");
    for (TableId id : TablesIn(TableOrder::Open))
        for (const std::string& name : FilesOf(id).Required())
            if (!FindEntry(entries, name))
                return ZipStatus::Refused("the archive holds no " + name + ": beside the folder's own it would mix two databases");
    return ZipStatus::Ok();
}

}  // namespace

int CRestoreCheck::Rank(const std::string& name) const { return static_cast<int>(KindOf(name)); }

ZipStatus CRestoreCheck::Head(const std::string& name, std::string_view head, const std::string& staged,
                              ZipEntryBounds& bounds) const
{
    switch (KindOf(name)) {
    case Kind::Table: return TableBounds(name, head, bounds);
    case Kind::Memo: return MemoBounds(name, head, bounds);
    case Kind::Index: return IndexBounds(name, head, staged, bounds);
    case Kind::Other: break;
    }
    return Refuse(name, "not a table, memo or index file");
}


ZipStatus CRestoreCheck::Prepare(const std::string& staged, const std::vector<ZipEntry>& entries) const
{
    for (const ZipEntry& entry : entries) {
        const std::string path = staged + entry.name;
        switch (KindOf(entry.name)) {
        case Kind::Table: {
            Result<CDbfFile> table = CDbfFile::Open(path);
            if (!table.ok()) return Refuse(entry.name, table.status().message());
            if (table->CountWasCut()) return Refuse(entry.name, "its header counts more rows than it holds");
            break;
        }
        case Kind::Memo: {
            Result<CMemoFile> memo = CMemoFile::Open(path);
            if (!memo.ok()) return Refuse(entry.name, memo.status().message());
            break;
        }
        case Kind::Index:
            if (ZipStatus st = CheckIndex(staged, entry.name, entries); !st.ok()) return st;
            break;
        case Kind::Other: return Refuse(entry.name, "not a table, memo or index file");
        }
    }
    return CheckWhole(entries);
}
