// The document over a database folder as the kill driver runs it: the job window's real tree
// and grid states, the seams of the tests in place of the windows, and the lookups by name
// the store routines use. The tree is built from the Master table, as the job window builds
// it when the folder opens.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "browse/DocumentJobWindow.h"
#include "browse/JobTreeState.h"
#include "browse/TestGridState.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "support/FakeDocumentSeams.h"
#include "support/FakeGridPane.h"
#include "support/FakeTreePane.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"

// Tells the harness of one store finished, as a line (see StoreRoutines.h).
using ReportStore = std::function<void(const std::string& line)>;

// The grid's view as the job window's: a drop of its selected rows on a job moves each test
// there through the document, last row first, and takes its row out.
class CMovingGridPane : public FakeGridPane {
public:
    CMovingGridPane(CTestGridState& grid, ITestCommands& doc) : m_grid(grid), m_doc(doc) {}
    int MoveSelectedTestsToJob(const std::string& jobKey) override;

private:
    CTestGridState& m_grid;
    ITestCommands& m_doc;
};

class CKillSession {
public:
    explicit CKillSession(const std::string& folder);
    ~CKillSession();

    // Finishes or undoes a restore a kill cut short, as korv does before it opens a folder,
    // then opens the tables and builds the tree.
    bool Open();
    // A job written through the document; its KeyNo.
    std::string AddJob(const std::string& parentKey, const std::string& name, const std::string& type,
                       const std::string& notes = "");
    // The KeyNo of the job at `path` (names from the root down, "/" between), "" when none.
    std::string JobKey(const std::string& path);
    // The path of a job by its KeyNo, as JobKey reads it.
    std::string JobPath(const std::string& key);
    // The KeyNo of the live test of that From in the job, "" when none.
    std::string TestKey(const std::string& jobKey, const std::string& from);
    // The job current in the tree and the grid showing its tests (all selected with `select`).
    void Show(const std::string& jobKey, bool select);
    // The job shown, the row of its test of that From current and the only one selected.
    void ShowTest(const std::string& jobKey, const std::string& from);
    // True when no write failed in a way the user was told of.
    bool Quiet() const { return m_ui.lists.empty(); }
    // The messages and lists shown so far.
    std::size_t Shown() const { return m_ui.messages.size() + m_ui.lists.size(); }
    const std::string& Folder() const { return m_folder; }

    CTessaraDoc doc;
    std::string rootKey;

private:
    std::string m_folder;
    FakeStringSource m_strings;
    FakeUserInterface m_ui;
    ScopedGlobals m_globals;
    FakeProfileWriter m_profile;

public:
    FakeTreePane treePane;
    FakeDocumentDialogs dialogs;  // answered by the routines
    CDocumentJobWindow window{doc, nullptr};
    CJobTreeState tree{theGlobals, window};
    CTestGridState gridState;

private:
    CMovingGridPane m_grid{gridState, window};
};
