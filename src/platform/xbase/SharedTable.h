// The state of one open table shared by every CDataFile that opened it: the table and memo
// files, the code page and the open tags. Found again by the table file's real path, so a
// second open of the same table sees the first one's changes.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Result.h"
#include "platform/xbase/DbfFile.h"
#include "platform/xbase/MemoFile.h"
#include "platform/xbase/NtxTag.h"

namespace xbase {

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

    // Builds the order of every tag not built yet, in one pass over the table.
    [[nodiscard]] Status BuildTags();
    // Rebuilds every tag from the table.
    [[nodiscard]] Status RebuildTags();
    // Called before the first write to the table in this session: wipes the tags' sync marks.
    [[nodiscard]] Status BeforeChange();
    // Writes every tag that is not in step with the table (all of them after a change).
    [[nodiscard]] Status WriteTags();
    // The table state the tags' sync marks must match.
    [[nodiscard]] Result<NtxSyncMark> CurrentMark() const;
    // Reopens the table and memo files after they were replaced (pack, memo compress).
    [[nodiscard]] Status Reopen();

private:
    CSharedTable() = default;
    [[nodiscard]] Status OpenFiles();

    std::string m_dbfPath;   // real path of the table file
    std::string m_memoPath;  // real path of the memo file, "" when none
    std::optional<CDbfFile> m_dbf;
    std::optional<CMemoFile> m_memo;
    CodePage m_cp = CodePage::Cp1252;
    std::vector<std::unique_ptr<CNtxTag>> m_tags;
    bool m_changed = false;  // written to in this session
};

}  // namespace xbase
