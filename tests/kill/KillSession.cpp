/*
 * Wires a CTessaraDoc to fake panes, dialogs, profile writer and user interface, with program
 * globals scoped to the folder, so store routines can drive the document as the job window does.
 * Open settles an interrupted restore before opening the tables and rebuilding the tree, and the
 * lookups walk Master and Tests by parent tag, matching trimmed names. The destructor prints the
 * error list and every message or list shown to standard error.
 */
#include "KillSession.h"

#include <cstdio>

#include "backup/Backup.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/TableWalk.h"
#include "platform/TextTrim.h"
#include "seams/StringIds.h"
#include "support/GridKeys.h"

// A trailing slash is added when missing, so file names can be appended to the folder directly.
CKillSession::CKillSession(const std::string& folder)
    : m_folder(folder.back() == '/' ? folder : folder + "/"),
      m_globals({.databaseFolder = m_folder, .logFolder = m_folder, .strings = &m_strings, .userInterface = &m_ui})
{
    m_strings.texts[ids::kLengthSubTest] = "Length";
    window.SetTreePane(&treePane);
    window.SetGridPane(&m_grid);
    doc.Views().SetJobTree(&tree);
    doc.Views().SetTestGrid(&gridState);
    doc.SetDialogs(&dialogs);
    doc.SetProfileWriter(&m_profile);
}

CKillSession::~CKillSession()
{
    for (const CError& e : theGlobals.m_ErrorList.Entries()) std::fprintf(stderr, "error list: %s\n", e.GetText().c_str());
    for (const auto& [caption, lines] : m_ui.lists)
        for (const std::string& line : lines) std::fprintf(stderr, "shown: %s\n", line.c_str());
    for (const auto& m : m_ui.messages) std::fprintf(stderr, "shown: %s\n", m.text.c_str());
}

bool CKillSession::Open()
{
    // When the restore cannot be settled the tables are never opened; rootKey stays empty if the
    // tree has no root node, which Store checks.
    if (!CBackup::FinishInterruptedRestore(theGlobals, m_folder) || !doc.OnNewDocument()) return false;
    tree.Rebuild();
    if (JobNode* root = tree.GetRootNode()) rootKey = root->key;
    return true;
}

std::string CKillSession::AddJob(const std::string& parentKey, const std::string& name, const std::string& type,
                                 const std::string& notes)
{
    CMasterRecord job{};
    job[rec::MasParent] = parentKey;
    job[rec::MasName] = name;
    job[rec::MasType] = type;
    job[rec::MasNotes] = notes;
    // The returned KeyNo is what callers test for emptiness to see whether the job was written.
    return doc.Jobs().SaveJob(job, "");
}

std::string CKillSession::JobKey(const std::string& path)
{
    // Starts at "0000000", the parent key of the root job, and resolves one name per segment among
    // that key's children, the first trimmed Name match winning; "KORV/SITE A" finds KORV under
    // "0000000", then SITE A under KORV's key.
    std::string key = "0000000";
    std::size_t start = 0;
    // Using <= lets a path ending in "/" produce a final empty segment, which matches only a job
    // with a blank name.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string found;
        UMaster& master = doc.Tables().Get<UMaster>();
        for (CTableWalk job(master, master.ParentTag(), key); job.Valid(); job.Next()) {
            std::string text;
            master.GetString(text, master.Field("Name"));
            if (Trim(text) != name) continue;
            master.GetString(found, master.Field("KeyNo"));
            break;
        }
        if (found.empty()) return {};
        key = found;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return key;
}

std::string CKillSession::JobPath(const std::string& key)
{
    std::string path;
    CMasterRecord job{};
    // Climbs through Parent keys, prepending trimmed names, until the key is empty, is "0000000"
    // or ReadNode fails, so the path starts at the root job's name as JobKey expects.
    for (std::string k = key; !k.empty() && k != "0000000" && doc.Tables().Get<UMaster>().ReadNode(job, k);
         k = job[rec::MasParent])
        path = std::string(Trim(job[rec::MasName])) + (path.empty() ? "" : "/" + path);
    return path;
}

std::string CKillSession::TestKey(const std::string& jobKey, const std::string& from)
{
    UTests& tests = doc.Tables().Get<UTests>();
    // Only the first test under the job with that From is returned.
    for (CTableWalk test(tests, tests.ParentTag(), jobKey); test.Valid(); test.Next()) {
        std::string text, key;
        tests.GetString(text, tests.Field("From"));
        if (Trim(text) != from) continue;
        tests.GetString(key, tests.Field("KeyNo"));
        return key;
    }
    return {};
}

void CKillSession::Show(const std::string& jobKey, bool select)
{
    tree.SetCurrentNode(tree.FindNodeByKey(jobKey));
    std::vector<std::string> keys;
    UTests& tests = doc.Tables().Get<UTests>();
    for (CTableWalk test(tests, tests.ParentTag(), jobKey); test.Valid(); test.Next()) {
        keys.emplace_back();
        tests.GetString(keys.back(), tests.Field("KeyNo"));
    }
    ShowKeysInGrid(gridState, keys);
    if (select)
        for (int row = 0; row < static_cast<int>(keys.size()); ++row) gridState.SelectRow(row, true);
}

void CKillSession::ShowTest(const std::string& jobKey, const std::string& from)
{
    Show(jobKey, false);
    const int row = gridState.FindKey(TestKey(jobKey, from));
    gridState.SetCurrentRow(row);
    gridState.SelectRow(row, true);
}

int CMovingGridPane::MoveSelectedTestsToJob(const std::string& jobKey)
{
    // Rows are copied before the selection is cleared and visited from the end, so in ascending
    // order a removal does not shift rows still to visit; a row is removed only when MoveTest
    // succeeds, yet the count is of every selected row.
    const std::vector<int> rows = m_grid.GetSelectedRows();
    m_grid.ClearSelection();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (m_doc.MoveTest(m_grid.GetRowKey(*row), jobKey)) m_grid.RemoveRow(*row);
    return static_cast<int>(rows.size());
}
