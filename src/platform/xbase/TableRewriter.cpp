#include "platform/xbase/TableRewriter.h"

#include <unistd.h>

#include "platform/Durability.h"
#include "platform/RenamePlan.h"
#include "platform/xbase/DbfFormat.h"
#include "platform/xbase/File.h"
#include "platform/xbase/MemoFile.h"
#include "platform/xbase/MemoFormat.h"
#include "platform/xbase/SharedTable.h"

namespace xbase {

namespace {

constexpr std::uint32_t kChunkBytes = 1 << 20;

// A memo compress's plan of renames, beside its table file.
std::string MemoCompressPlanPath(const std::string& dbfPath) { return dbfPath + ".swap"; }

// A new file beside a table file, deleted unless Keep() is called.
class CTempFile {
public:
    explicit CTempFile(const std::string& beside) : m_path(durability::TempNameBeside(beside)) {}
    ~CTempFile()
    {
        m_file.Close();
        if (!m_kept) ::unlink(m_path.c_str());
    }
    [[nodiscard]] Status Create() { return m_file.Create(m_path); }
    [[nodiscard]] Status Finish()
    {
        Status st = m_file.Sync();
        m_file.Close();
        return st;
    }
    void Keep() { m_kept = true; }
    CFile& File() { return m_file; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    CFile m_file;
    bool m_kept = false;
};

// The header of the table file with another record count.
Result<std::string> HeaderWithCount(const CDbfFile& dbf, std::uint32_t count)
{
    Result<std::string> header = BuildDbfHeader([&] {
        std::vector<FieldInfo> fields;
        for (const DbfField& f : dbf.Fields()) fields.push_back(f.info);
        return fields;
    }(), dbf.Header().driver, count);
    return header;
}

// Streams every record through `edit` (which may drop it by returning false) into a new table file.
template <typename Edit>
Status RewriteRecords(CDbfFile& dbf, CTempFile& out, Edit&& edit)
{
    const std::uint32_t count = dbf.RecordCount();
    const std::size_t length = dbf.RecordLength();
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, kChunkBytes / static_cast<std::uint32_t>(length));
    Result<std::string> header = HeaderWithCount(dbf, 0);
    if (!header.ok()) return header.status();
    const std::uint64_t headerLength = header->size();
    std::uint32_t kept = 0;
    std::string chunk, written;
    for (std::uint32_t first = 1; first <= count; first += perChunk) {
        const std::uint32_t n = std::min(perChunk, count - first + 1);
        if (Status st = dbf.ReadRecords(first, n, chunk); !st.ok()) return st;
        written.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::string record = chunk.substr(i * length, length);
            Result<bool> keep = edit(record);
            // The row is named: the user is to find the job or test it holds.
            if (!keep.ok()) return keep.status().Within(dbf.Path() + " row " + std::to_string(first + i));
            if (*keep) {
                written += record;
                ++kept;
            }
        }
        if (Status st = out.File().WriteAt(headerLength + std::uint64_t{kept} * length - written.size(), written); !st.ok())
            return st;
    }
    header = HeaderWithCount(dbf, kept);
    if (!header.ok()) return header.status();
    if (Status st = out.File().WriteAt(0, *header); !st.ok()) return st;
    return out.File().WriteAt(headerLength + std::uint64_t{kept} * length, std::string(1, static_cast<char>(kEndOfFile)));
}

// The memo file without its free blocks, and the table with its rows' new block numbers: each
// row's notes follow the last row's, in the rows' order. Both files are synced.
Status WriteCompressed(CSharedTable& table, const CMemoFile& memo, CTempFile& newMemo, CTempFile& newDbf)
{
    std::string image = CMemoFile::EmptyImage();
    std::uint64_t imageOffset = 0;  // bytes of the image already written to the file
    std::vector<const DbfField*> memoFields;
    for (const DbfField& f : table.Dbf().Fields())
        if (f.info.type == FieldType::Memo) memoFields.push_back(&f);
    std::string text;
    Status st = RewriteRecords(table.Dbf(), newDbf, [&](std::string& record) -> Result<bool> {
        for (const DbfField* f : memoFields) {
            const std::int64_t block = MemoBlockOf(std::string_view(record).substr(f->offset, f->info.width));
            if (block < 0) return Status::BadFormat(table.DbfPath() + ": memo reference is not a number");
            std::uint32_t newBlock = 0;
            if (block > 0) {
                if (Status read = memo.Read(static_cast<std::uint32_t>(block), text); !read.ok()) return read;
                if (!text.empty()) {
                    newBlock = static_cast<std::uint32_t>((imageOffset + image.size()) / kMemoBlockSize);
                    image += CMemoFile::Blocks(text);
                }
            }
            record.replace(f->offset, f->info.width, MemoReference(newBlock));
        }
        if (image.size() >= kChunkBytes) {
            if (Status w = newMemo.File().WriteAt(imageOffset, image); !w.ok()) return w;
            imageOffset += image.size();
            image.clear();
        }
        return true;
    });
    if (st.ok()) st = newMemo.File().WriteAt(imageOffset, image);
    if (st.ok()) {
        char head[4];
        PutU32(head, static_cast<std::uint32_t>((imageOffset + image.size()) / kMemoBlockSize));
        st = newMemo.File().WriteAt(0, std::string_view(head, 4));
    }
    if (st.ok()) st = newMemo.Finish();
    if (st.ok()) st = newDbf.Finish();
    return st;
}

// The line of the plan that puts `staged` in the place of `target`, the old file kept as `keptAs`.
Result<PlannedRename> PlannedLine(const std::string& staged, const std::string& target, const std::string& keptAs)
{
    Result<FileSeal> newSeal = SealOf(staged), oldSeal = SealOf(target);
    if (!newSeal.ok()) return newSeal.status();
    if (!oldSeal.ok()) return oldSeal.status();
    return PlannedRename{SplitPath(staged).second, SplitPath(target).second, keptAs, *newSeal, true, *oldSeal};
}

// The new memo file and table in the place of the old ones, then the table opened on them.
// The two renames must land together: a memo file without its table's new block numbers
// reads other notes. The old files keep a second name each, and a plan naming both renames
// is on the disk before the first of them: a failure, or a cut, can always put the old memo
// file back with its old table, or finish the two.
Status PutCompressedInPlace(CSharedTable& table, CTempFile& newMemo, CTempFile& newDbf)
{
    const std::string folder = SplitPath(table.DbfPath()).first;
    const RenamePlaces places{folder, folder, folder};
    const std::string kept = durability::TempNameBeside(table.MemoPath());
    const std::string keptTable = durability::TempNameBeside(table.DbfPath());
    auto dropKept = [&] {
        for (const std::string& path : {kept, keptTable}) ::unlink(path.c_str());
    };
    if (Status linked = durability::LinkFile(table.MemoPath(), kept); !linked.ok()) return linked;
    if (Status linked = durability::LinkFile(table.DbfPath(), keptTable); !linked.ok()) return dropKept(), linked;
    Result<PlannedRename> memoLine = PlannedLine(newMemo.Path(), table.MemoPath(), SplitPath(kept).second);
    Result<PlannedRename> tableLine = PlannedLine(newDbf.Path(), table.DbfPath(), SplitPath(keptTable).second);
    const std::string planPath = MemoCompressPlanPath(table.DbfPath());
    if (!memoLine.ok() || !tableLine.ok()) return dropKept(), (memoLine.ok() ? tableLine.status() : memoLine.status());
    const std::vector<PlannedRename> plan{*memoLine, *tableLine};
    if (Status written = WriteRenamePlan(planPath, plan); !written.ok()) return dropKept(), written;
    newMemo.Keep();
    newDbf.Keep();
    auto tidy = [&] {
        for (const std::string& path : {planPath, kept, keptTable, newMemo.Path(), newDbf.Path()}) ::unlink(path.c_str());
    };
    if (Status renamed = CarryOutRenamePlan(places, plan); !renamed.ok()) {
        if (Status undone = UndoRenamePlan(places, plan); !undone.ok())
            return Status::Io(renamed.message() + "; " + undone.message() + "; the next open finishes or undoes " +
                              planPath);
        tidy();
        if (Status reopened = table.Reopen(); !reopened.ok()) return reopened;
        return renamed;
    }
    tidy();
    return table.Reopen();
}

}  // namespace

Status PackTable(CSharedTable& table)
{
    // Rows still in memory go to the file first: the rewrite reads the file.
    if (Status st = table.Flush(); !st.ok()) return st;
    CTempFile out(table.DbfPath());
    if (Status st = out.Create(); !st.ok()) return st;
    Status st = RewriteRecords(table.Dbf(), out, [](const std::string& record) -> Result<bool> {
        return record[0] != kDeletedFlag;
    });
    if (st.ok()) st = out.Finish();
    if (st.ok()) st = table.BeforeChange();
    if (!st.ok()) return st;
    out.Keep();
    if (Status renamed = durability::PutInPlace(out.Path(), table.DbfPath(), durability::OtherSpellings::Remove,
                                                durability::TempSynced::Yes);
        !renamed.ok())
        return renamed;
    if (Status reopened = table.Reopen(); !reopened.ok()) return reopened;
    // The new table is complete on disk: the tags are built in step with it, marks and all.
    table.ForgetChanges();
    return table.RebuildTags();
}

Status CompressMemos(CSharedTable& table)
{
    const CMemoFile* memo = table.Memo();
    if (!memo) return {};
    if (Status st = table.Flush(); !st.ok()) return st;
    CTempFile newMemo(table.MemoPath());
    CTempFile newDbf(table.DbfPath());
    if (Status st = newMemo.Create(); !st.ok()) return st;
    if (Status st = newDbf.Create(); !st.ok()) return st;
    Status st = WriteCompressed(table, *memo, newMemo, newDbf);
    if (st.ok()) st = table.BeforeChange();
    if (!st.ok()) return st;
    if (Status swapped = PutCompressedInPlace(table, newMemo, newDbf); !swapped.ok()) return swapped;
    // Same rows and keys in a new file: the index files only need marks for it.
    return table.Flush();
}

Status FinishMemoCompress(const std::string& dbfPath)
{
    const std::string planPath = MemoCompressPlanPath(dbfPath);
    Result<std::vector<PlannedRename>> plan = ReadRenamePlan(planPath);
    if (!plan.ok()) return plan.status().code() == Errc::NotFound ? Status() : plan.status();
    const std::string folder = SplitPath(dbfPath).first;
    Result<PlanOutcome> outcome = RecoverRenamePlan(planPath, {folder, folder, folder}, *plan);
    if (!outcome.ok()) return outcome.status();
    // Settled: the old memo file's second name and a new file left staged go with the plan.
    for (const PlannedRename& line : *plan) {
        if (!line.kept.empty()) ::unlink((folder + line.kept).c_str());
        ::unlink((folder + line.staged).c_str());
    }
    ::unlink(planPath.c_str());
    return durability::SyncFolder(folder);
}

}  // namespace xbase
