/*
 * Connects the job window to the open document. Most calls forward to the document's jobs, tests,
 * tables or views. Row reads go through two row readers built on the Master, Tests and Cable
 * tables. The document's change notices go to whichever tree or grid pane has been set. The window
 * registers itself as the document's views while it lives. The pane, clipboard, profile, writer
 * and operator-list pointers may be null, and most calls check them before use, answering nothing,
 * false, 0, nullopt or defaults.
 */
#include "browse/DocumentJobWindow.h"

#include "browse/GridDisplay.h"
#include "browse/TestClipboard.h"
#include "core/OperatorList.h"
#include "core/TestCodeNames.h"
#include "core/TessaraDoc.h"
#include "database/StringHelpers.h"
#include "platform/IniProfile.h"
#include "platform/TextTrim.h"
#include "seams/IDocumentDialogs.h"
#include "seams/IGridPane.h"
#include "seams/ITreePane.h"

CDocumentJobWindow::CDocumentJobWindow(CTessaraDoc& doc, COperatorList* operators)
    : m_doc(doc),
      m_operators(operators),
      m_jobRows(doc.Tables().Get<UMaster>(), doc.Tables().Get<UTests>()),
      m_testRows(doc.Tables().Get<UTests>(), doc.Tables().Get<UCable>())
{
    // Registering in the constructor means the document's notices reach this window from the
    // start.
    m_doc.Views().SetViews(this);
}

CDocumentJobWindow::~CDocumentJobWindow()
{
    // Unregisters only if this window is still the document's views, so a window that has since
    // replaced it stays registered.
    if (m_doc.Views().GetViews() == this) m_doc.Views().SetViews(nullptr);
}

std::vector<MasterRow> CDocumentJobWindow::ReadChildJobs(const std::string& parentKey)
{
    return m_jobRows.ReadChildJobs(parentKey);
}

bool CDocumentJobWindow::JobHasTests(const std::string& jobKey) { return m_doc.Jobs().JobHasTests(jobKey); }

std::vector<TestRow> CDocumentJobWindow::ReadJobTests(const std::string& jobKey)
{
    return m_testRows.ReadJobTests(jobKey);
}

double CDocumentJobWindow::GetTestLength(const std::string& testKey) { return m_doc.Tests().GetTestLength(testKey); }

bool CDocumentJobWindow::ReadCableName(const std::string& cableKey, std::string& name)
{
    return m_testRows.ReadCableName(cableKey, name);
}

CodePage CDocumentJobWindow::GetCodePage()
{
    return m_doc.Tables().Get<UTests>().GetCodePage();
}

std::string CDocumentJobWindow::GetTestTypeName(const std::string& code, const std::string& testKey)
{
    // A code without a name of its own is named after the first sub-test of the test the
    // Tests table stands on, so stand on this one; a known code needs no seek.
    if (std::optional<std::string> known = KnownTestTypeName(code)) return *known;
    (void)m_doc.Tables().Get<UTests>().FindByKey(testKey);
    return m_doc.Tests().GetTestTypeName(code);
}

void CDocumentJobWindow::AddOperator(const std::string& name)
{
    if (m_operators) m_operators->Add(name);
}

void CDocumentJobWindow::SetTreePane(ITreePane* pane) { m_treePane = pane; }

void CDocumentJobWindow::SetGridPane(IGridPane* pane) { m_gridPane = pane; }

void CDocumentJobWindow::SetJobTree(IJobTreeState* tree) { m_doc.Views().SetJobTree(tree); }

void CDocumentJobWindow::SetTestGrid(ITestGridState* grid) { m_doc.Views().SetTestGrid(grid); }

bool CDocumentJobWindow::GetCurrentJobKey(std::string& key) { return m_doc.Views().GetCurrentJobKey(key); }

std::string CDocumentJobWindow::GetJobType(const std::string& key) { return m_doc.Jobs().GetJobType(key); }

int CDocumentJobWindow::MoveJob(const std::string& key, const std::string& newParentKey)
{
    return m_doc.Jobs().MoveJob(key, newParentKey);
}

void CDocumentJobWindow::SetTreeDrag(bool dragging) { m_dragMode = dragging ? DragMode::Jobs : DragMode::None; }

void CDocumentJobWindow::SetGridDrag(bool dragging) { m_dragMode = dragging ? DragMode::Tests : DragMode::None; }

int CDocumentJobWindow::MoveSelectedTests(const std::string& jobKey)
{
    // A drop of many rows moves them in one command.
    CTessaraDoc::CCommand drop(m_doc);
    // The command guard lives until the return, so all of the pane's moves fall inside it. With no
    // grid pane nothing moves, and the answer is 0.
    return m_gridPane ? m_gridPane->MoveSelectedTestsToJob(jobKey) : 0;
}

void CDocumentJobWindow::AsOneCommand(const std::function<void()>& work)
{
    // The guard spans all of work, so whatever work writes is grouped into one document command.
    CTessaraDoc::CCommand command(m_doc);
    work();
}

int CDocumentJobWindow::RefreshGrid() { return m_doc.Views().RefreshGrid(); }

void CDocumentJobWindow::UpdateTitle(bool sorted, const std::string& columnText)
{
    m_doc.Views().UpdateTitle(sorted, columnText);
}

void CDocumentJobWindow::SetTestCount(int count) { m_doc.Views().SetTestCount(count); }

int CDocumentJobWindow::GetTestCount() const { return m_doc.Views().GetTestCount(); }

bool CDocumentJobWindow::TablesOpen() const { return m_doc.TablesOpen(); }

void CDocumentJobWindow::EditCurrentTest() { m_doc.Tests().EditCurrentTest(); }

void CDocumentJobWindow::OnAddJob() { m_doc.Jobs().OnAddJob(); }

void CDocumentJobWindow::OnEditJob() { m_doc.Jobs().OnEditJob(); }

bool CDocumentJobWindow::DeleteJob(const std::string& key) { return m_doc.Jobs().DeleteJob(key); }

void CDocumentJobWindow::AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags)
{
    m_doc.Jobs().AddJobUnderCurrent(name, type, pictureFlags);
}

bool CDocumentJobWindow::MoveTest(const std::string& testKey, const std::string& jobKey)
{
    // The test is rewritten whole under its own KeyNo, which stamps its modification date;
    // a moved test does not stamp the database.
    CTestRecord test{};
    // An empty key or an unreadable test answers true, since there is nothing to move. The answer
    // is false only when SaveTest returns no key.
    if (testKey.empty() || !m_doc.Tables().Get<UTests>().ReadRecord(test, testKey)) return true;
    test[rec::TestParent] = jobKey;
    return !m_doc.Tests().SaveTest(test, testKey).empty();
}

void CDocumentJobWindow::UpdateCurrentNodePicture(bool hasTests) { m_doc.Views().UpdateCurrentNodePicture(hasTests); }

void CDocumentJobWindow::ClearRecallLists() { m_doc.Tables().ClearRecallLists(); }

bool CDocumentJobWindow::PackAndReindex() { return m_doc.PackAndReindex(); }

bool CDocumentJobWindow::PackAll() { return m_doc.PackAll(); }

std::string CDocumentJobWindow::WriteJob(const std::string& name, const std::string& type, const std::string& parentKey)
{
    CMasterRecord job{};
    job[rec::MasParent] = parentKey;
    job[rec::MasName] = name;
    job[rec::MasType] = type;
    // SaveJob is given no KeyNo, and its returned key is passed on as it is.
    return m_doc.Jobs().SaveJob(job, "");
}

bool CDocumentJobWindow::DeleteTest(const std::string& testKey) { return m_doc.Tests().DeleteTest(testKey); }

void CDocumentJobWindow::ClearTestRecallLists() { m_doc.Tables().ClearTestRecallLists(); }

void CDocumentJobWindow::SetLastDeleteSource(int source) { m_doc.Views().SetLastDeleteSource(source); }

std::string CDocumentJobWindow::ReadTestOperator(const std::string& testKey)
{
    CTestRecord test{};
    if (testKey.empty() || !m_doc.Tables().Get<UTests>().ReadRecord(test, testKey)) return {};
    // The stored operator is trimmed; an empty key or a missing test gives an empty name.
    return std::string(Trim(test[rec::TestOperator]));
}

bool CDocumentJobWindow::WriteTestOperator(const std::string& testKey, const std::string& name)
{
    CTestRecord test{};
    // Works like MoveTest: a missing test counts as written, and only an empty key from SaveTest
    // answers false.
    if (testKey.empty() || !m_doc.Tables().Get<UTests>().ReadRecord(test, testKey)) return true;
    test[rec::TestOperator] = name;
    return !m_doc.Tests().SaveTest(test, testKey).empty();
}

bool CDocumentJobWindow::RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit)
{
    IDocumentDialogs* dialogs = m_doc.GetDialogs();
    // With no dialogs, nothing runs and the answer is false. Otherwise the Tests table's code page
    // is filled in before the dialog receives the data.
    if (!dialogs) return false;
    data.codePage = m_doc.Tables().Get<UTests>().GetCodePage();
    return dialogs->RunOperatorDialog(data, commit);
}

GridDisplay CDocumentJobWindow::DefaultGridDisplay() const
{
    // With no profile the built-in GridDisplay is used; with no writer, SaveDefaultGridDisplay
    // writes nothing.
    return m_profile ? LoadGridDisplay(*m_profile) : GridDisplay{};
}

void CDocumentJobWindow::SaveDefaultGridDisplay(const GridDisplay& display)
{
    if (m_writer) SaveGridDisplay(*m_writer, display);
}

void CDocumentJobWindow::SetClipboard(CTestClipboard* clipboard)
{
    m_clipboard = clipboard;
    // The query captures the clipboard pointer itself. A null clipboard installs an empty query,
    // so ClipboardHasTests answers false.
    SetClipboardQuery(clipboard ? std::function<bool()>([clipboard] { return clipboard->HasTests(); })
                                : std::function<bool()>());
}

// Each clipboard command answers false when no clipboard is set.
bool CDocumentJobWindow::CopyTests() { return m_clipboard && m_clipboard->Copy(m_doc); }

bool CDocumentJobWindow::CutTests() { return m_clipboard && m_clipboard->Cut(m_doc, m_gridPane); }

bool CDocumentJobWindow::PasteTests() { return m_clipboard && m_clipboard->Paste(m_doc); }

std::optional<int> CDocumentJobWindow::TestsChanged()
{
    // nullopt means there is no grid; otherwise the answer is the grid's own Refresh result.
    if (!m_gridPane) return std::nullopt;
    return m_gridPane->Refresh();
}

void CDocumentJobWindow::JobAddedUnderCurrent()
{
    if (m_treePane) m_treePane->ExpandRoot();
}

void CDocumentJobWindow::JobAddedUnder(const std::string& parentKey)
{
    if (m_treePane) m_treePane->ExpandJob(parentKey, false);
}

void CDocumentJobWindow::JobRenamed(const std::string& key)
{
    if (m_treePane) m_treePane->ExpandJob(key, false);
}

void CDocumentJobWindow::TestLabelsChanged(const std::string& from, const std::string& to)
{
    if (m_gridPane) m_gridPane->SetCurrentRowLabels(from, to);
}

void CDocumentJobWindow::FontChanged()
{
    if (m_treePane) m_treePane->RefreshFonts();
    if (m_gridPane) m_gridPane->ApplyFonts();
}

void CDocumentJobWindow::LanguageChanged()
{
    if (m_gridPane) {
        // The column headers are set first, and the grid is then refreshed with them in place.
        m_gridPane->SetColumnHeaders();
        m_gridPane->Refresh();
    }
    if (m_treePane) m_treePane->OnLanguageChanged();
}
