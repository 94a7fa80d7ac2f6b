// The state of one open table shared by every CDataFile that opened it: the table and memo
// files, the code page, the open tags, and the session's changes not yet flushed. Found again
// by the table file's real path, so a second open of the same table sees the first one's
// changes.
//
// Sync marks: before the first change to a tag's tree after a flush (or the open), its file's
// mark is wiped (ChangeTree); Flush() writes the table's rows and header, then each tag's
// changed pages and its header with a mark of the table state, or the mark alone for a tag
// whose keys did not change. A file whose mark is missing or does not match its table when
// it is opened is not trusted but built anew from the table. The mark holds the table's
// modification time, the only sign of a change in place by another program, so a flush that
// changed the table rewrites every tag's mark, whether or not its keys changed.
//
// A tag file deleted or replaced under its open tree (a reindex by another program) is written
// anew at its name by the next flush. Only a change of a name in the folder can do that, so a
// flush asks the folder first and each file only when the folder's names may have changed.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Result.h"
#include "platform/xbase/DbfFile.h"
#include "platform/xbase/File.h"
#include "platform/xbase/MemoFile.h"
#include "platform/xbase/NtxTag.h"

namespace xbase {

class CDataFile;

// Hears how far a build has read the table: rows read, of rows in all.
using BuildProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;

class CSharedTable {
public:
    // The shared state of the table file at `dbfPath` (found already), opening it if needed.
    [[nodiscard]] static Result<std::shared_ptr<CSharedTable>> Acquire(const std::string& dbfPath);
    ~CSharedTable();
    CSharedTable(const CSharedTable&) = delete;
    CSharedTable& operator=(const CSharedTable&) = delete;

    CDbfFile& Dbf() { return *m_dbf; }
    const CDbfFile& Dbf() const { return *m_dbf; }
    CMemoFile* Memo() { return m_memo ? &*m_memo : nullptr; }
    const CMemoFile* Memo() const { return m_memo ? &*m_memo : nullptr; }
    CodePage Cp() const { return m_cp; }
    const std::string& DbfPath() const { return m_dbfPath; }
    const std::string& MemoPath() const { return m_memoPath; }

    std::vector<std::unique_ptr<CNtxTag>>& Tags() { return m_tags; }
    CNtxTag* TagByPath(const std::string& realPath) const;
    // Adds the tag, or replaces the contents of the open tag of the same file (its address,
    // which callers hold, stays valid).
    void AddTag(std::unique_ptr<CNtxTag> tag);
    bool Owns(const CTag* tag) const;

    bool HasTagsToBuild() const;
    // Builds the file of every tag that needs it, in one pass over the table.
    [[nodiscard]] Status BuildTags(const BuildProgress& progress = {});
    // Builds every tag's file anew.
    [[nodiscard]] Status RebuildTags();
    // Runs a read of the tag's tree (Status(CNtxTree&)), building the file first when it needs
    // it. A tree found damaged is built anew and the read run once more; TakeWarning() then
    // tells of it.
    template <typename Read>
    [[nodiscard]] Status ReadTree(CNtxTag& tag, Read&& read)
    {
        for (int attempt = 0;; ++attempt) {
            if (tag.NeedsBuild())
                if (Status st = BuildTags(); !st.ok()) return st;
            Status st = read(*tag.Tree());
            if (st.ok() || attempt > 0 || !tag.Tree()->Damaged()) return st;
            NoteRebuilt(tag, st);
        }
    }
    // Runs a change of the tag's tree. Should it fail half done, the file is built anew from
    // the table, which already holds the changed row.
    template <typename Change>
    [[nodiscard]] Status ChangeTree(CNtxTag& tag, Change&& change)
    {
        if (tag.NeedsBuild()) return BuildTags();
        if (Status wiped = tag.Tree()->WipeSyncMark(); !wiped.ok()) return wiped;
        Status st = change(*tag.Tree());
        if (st.ok()) return st;
        NoteRebuilt(tag, st);
        return BuildTags();
    }

    // Called before every change to the table or its tags.
    [[nodiscard]] Status BeforeChange();
    bool Changed() const { return m_changed; }
    // Writes everything the session changed, with the sync marks (d4flush).
    [[nodiscard]] Status Flush();
    // The table state the tags' sync marks must match.
    [[nodiscard]] Result<NtxSyncMark> CurrentMark() const;
    // Reopens the table and memo files after they were replaced (pack, memo compress).
    [[nodiscard]] Status Reopen();
    // After the files were replaced by a complete new table: nothing is pending any more.
    void ForgetChanges() { m_changed = false; }

    // Rows appended whose keys are not in the tags yet: the cursor that appended one puts
    // them in when it commits the row. Builds leave them out; unique checks look at them.
    // `pending` is the owner's own mark of the row, cleared when another open indexes it.
    void AddUnindexed(std::uint32_t recno, const CDataFile* owner, bool& pending)
    {
        m_unindexed.push_back({recno, owner, &pending});
    }
    void RemoveUnindexed(std::uint32_t recno);
    bool IsUnindexed(std::uint32_t recno) const;
    std::vector<std::uint32_t> Unindexed() const;
    // Puts the rows that other opens appended into the tags as they were appended, so that
    // `reader` (null: every open, before a flush) finds them; their opens then commit them as
    // changes of rows already in the tags.
    [[nodiscard]] Status IndexAppended(const CDataFile* reader);

    // What the last reads found and mended (a damaged file built anew); "" when nothing.
    std::string TakeWarning() { return std::exchange(m_warning, {}); }
    // What the builds since the last call found in the table's rows: rows neither live nor
    // deleted (never written whole), and the rows a unique tag left out for a key another row
    // holds (record numbers, ascending, each once).
    struct RowFindings {
        std::uint32_t unwritten = 0;
        std::vector<std::uint32_t> keyHeldTwice;
    };
    RowFindings TakeFindings() { return std::exchange(m_findings, {}); }

private:
    CSharedTable() = default;
    [[nodiscard]] Status OpenFiles();
    // Drops a tree that failed, to be built anew, and says so in the warning.
    void NoteRebuilt(CNtxTag& tag, const Status& why);
    // Whether no name in the table's folder changed since the last flush that could tell,
    // asked once the table holds this flush's writes (made at `writtenNs`, by the file's clock);
    // `tellsNextTime` receives the folder as seen now when the next flush can rely on it.
    bool FolderNamesStill(const std::string& folder, std::uint64_t writtenNs,
                          std::optional<FolderStamp>& tellsNextTime) const;

    std::string m_dbfPath;   // real path of the table file
    std::string m_memoPath;  // real path of the memo file, "" when none
    std::optional<CDbfFile> m_dbf;
    std::optional<CMemoFile> m_memo;
    CodePage m_cp = CodePage::Cp1252;
    std::vector<std::unique_ptr<CNtxTag>> m_tags;
    bool m_changed = false;  // changed since the last flush (the marks are wiped)
    mutable std::optional<NtxSyncMark> m_mark;  // CurrentMark() while nothing changes
    std::optional<FolderStamp> m_stillFolder;    // the folder as a flush left it, when it can tell
    struct Appended {
        std::uint32_t recno;
        const CDataFile* owner;  // who appended it: compared, never reached into
        bool* pending;
    };
    std::vector<Appended> m_unindexed;
    std::string m_warning;
    RowFindings m_findings;
};

}  // namespace xbase
