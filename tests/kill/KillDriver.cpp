// korv_killdriver: the process the kill harness (kill_harness.py) kills. Built from the core
// libraries with the test seams in place of the windows, it makes a database folder, stores
// into it by a named routine, and prints it in a form two stores of the same uploads share.
//
//   korv_killdriver create DIR                 the ten tables, the root job and the wastebasket
//   korv_killdriver store DIR ROUTINE [FD]     runs the routine; each test it finished is written
//                                              to file descriptor FD as a line, the moment it is
//   korv_killdriver dump DIR                   opens the folder as korv does (so what a killed
//                                              write left is cleaned), prints DumpFolder
//   korv_killdriver routines                   the routines' names
//
// Exit status 0, 1 when the folder does not open or a write was reported to the user, 2 for
// a wrong command line. The error list goes to standard error.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FolderDump.h"
#include "StoreRoutines.h"
#include "browse/DocumentJobWindow.h"
#include "browse/JobTreeState.h"
#include "browse/TestGridState.h"
#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/TableFactory.h"
#include "seams/StringIds.h"
#include "support/FakeDocumentSeams.h"
#include "support/FakeGridPane.h"
#include "support/FakeTreePane.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"

namespace {

// The document over a folder, with the job window's real tree and grid states and the seams
// of the tests in place of the windows. The tree is built from the Master table, as the job
// window builds it when the folder opens.
class CSession {
public:
    explicit CSession(const std::string& folder)
        : m_folder(folder.back() == '/' ? folder : folder + "/"),
          m_globals({.databaseFolder = m_folder, .logFolder = m_folder, .strings = &m_strings, .userInterface = &m_ui})
    {
        m_strings.texts[ids::kLengthSubTest] = "Length";
        doc.m_pTreePane = &m_treePane;
        doc.m_pGridPane = &m_grid;
        doc.m_pJobTree = &m_tree;
        doc.m_pTestGrid = &m_gridState;
        doc.SetDialogs(&m_dialogs);
        doc.SetProfileWriter(&m_profile);
    }
    ~CSession() { Report(); }

    bool Open()
    {
        if (!doc.OnNewDocument()) return false;
        m_tree.Rebuild();
        if (JobNode* root = m_tree.GetRootNode()) rootKey = root->key;
        return true;
    }
    // A job written through the document and shown under its parent.
    std::string AddJob(const std::string& parentKey, const std::string& name, const std::string& type)
    {
        CMasterRecord job{};
        job[rec::MasParent] = parentKey;
        job[rec::MasName] = name;
        job[rec::MasType] = type;
        return doc.SaveJob(job, "");
    }
    // True when no write failed in a way the user was told of.
    bool Quiet() const { return m_ui.lists.empty(); }
    const std::string& Folder() const { return m_folder; }

    CTessaraDoc doc;
    std::string rootKey;

private:
    void Report() const
    {
        for (const CError& e : theGlobals.m_ErrorList.Entries()) std::fprintf(stderr, "error list: %s\n", e.GetText().c_str());
        for (const auto& [caption, lines] : m_ui.lists)
            for (const std::string& line : lines) std::fprintf(stderr, "shown: %s\n", line.c_str());
    }

    std::string m_folder;
    FakeStringSource m_strings;
    FakeUserInterface m_ui;
    ScopedGlobals m_globals;
    FakeTreePane m_treePane;
    FakeGridPane m_grid;
    FakeDocumentDialogs m_dialogs;
    FakeProfileWriter m_profile;
    CDocumentJobWindow m_window{doc, nullptr};
    CJobTreeState m_tree{m_window};
    CTestGridState m_gridState{&doc.m_arrRowKeys};
};

int Create(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    CSession session(folder);
    if (CreateEmptyTables(session.Folder()) != 0 || !session.Open()) return 1;
    const std::string root = session.AddJob("0000000", "KORV", "R");
    const bool made = !root.empty() && !session.AddJob(root, "Wastebasket", "T").empty();
    return made && session.doc.CloseTables() && session.Quiet() ? 0 : 1;
}

int Store(const std::string& folder, const std::string& name, int reportFd)
{
    const StoreRoutine* routine = nullptr;
    for (const StoreRoutine& r : StoreRoutines())
        if (name == r.name) routine = &r;
    if (!routine) {
        std::fprintf(stderr, "korv_killdriver: no store routine %s\n", name.c_str());
        return 2;
    }
    CSession session(folder);
    if (!session.Open() || session.rootKey.empty()) return 1;
    routine->run(session.doc, session.rootKey, [reportFd](const std::string& test) {
        if (reportFd < 0) return;
        const std::string line = test + "\n";
        // One write, so that a kill never leaves half a name on the pipe.
        [[maybe_unused]] ssize_t n = ::write(reportFd, line.data(), line.size());
    });
    return session.doc.CloseTables() && session.Quiet() ? 0 : 1;
}

int Dump(const std::string& folder)
{
    CSession session(folder);
    if (!session.Open()) return 1;
    const std::string text = DumpFolder(session.doc);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return session.doc.CloseTables() ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: korv_killdriver create DIR | store DIR ROUTINE [FD] | dump DIR | routines\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "routines" && argc == 2) {
        for (const StoreRoutine& r : StoreRoutines()) std::printf("%s\t%s\n", r.name, r.what);
        return 0;
    }
    if (command == "create" && argc == 3) return Create(argv[2]);
    if (command == "store" && (argc == 4 || argc == 5)) return Store(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : -1);
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    return Usage();
}
