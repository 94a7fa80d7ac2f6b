// The job window's view of the open document: the tree's and the grid's rows read from the
// document's tables, the panes and the drag mode, the document's changes passed to the pane
// that shows them, and the application's options, operators list, test clipboard state and
// last job name, which the application hands in. It is the document's views while it lives.
#pragma once
#include <functional>
#include <string>

#include "browse/JobWindowDocument.h"
#include "browse/MasterJobRows.h"
#include "browse/TestsGridRows.h"
#include "database/Wastebasket.h"
#include "seams/IDocumentViews.h"

class CIniProfile;
class COperatorList;
class CTessaraDoc;
class CTestClipboard;
class IProfileWriter;

class CDocumentJobWindow : public IJobWindowDocument, private IDocumentViews {
public:
    // Neither is owned; `operators` may be null (names are then not collected).
    CDocumentJobWindow(CTessaraDoc& doc, COperatorList* operators);
    ~CDocumentJobWindow() override;
    CDocumentJobWindow(const CDocumentJobWindow&) = delete;
    CDocumentJobWindow& operator=(const CDocumentJobWindow&) = delete;

    void SetOptions(const JobWindowOptions& options) { m_options = options; }
    void SetClipboardQuery(std::function<bool()> hasTests) { m_clipboardHasTests = std::move(hasTests); }
    // The application's one test clipboard (not owned), which the clipboard commands use; its
    // has-content query becomes the enable rules' query.
    void SetClipboard(CTestClipboard* clipboard);
    // The application's wastebasket policy (not owned); until one is given, a policy with the
    // default options of its own.
    void SetWastebasket(CWastebasket* wastebasket) { m_wastebasket = wastebasket; }
    // Where the menus come from: the language library in use (asked anew each time, as the
    // library may be reloaded).
    void SetMenuSource(std::function<const Menu*(ResourceId)> source) { m_menuSource = std::move(source); }
    // Where the grid's display defaults are read and written (not owned; null: the built-in
    // defaults, nothing written).
    void SetSettings(const CIniProfile* profile, IProfileWriter* writer)
    {
        m_profile = profile;
        m_writer = writer;
    }

    long MasterRowCount() override { return m_jobRows.MasterRowCount(); }
    bool ReadRootJob(MasterRow& row) override { return m_jobRows.ReadRootJob(row); }
    std::vector<MasterRow> ReadAllJobs() override { return m_jobRows.ReadAllJobs(); }
    std::vector<MasterRow> ReadDeletedJobs() override { return m_jobRows.ReadDeletedJobs(); }
    std::vector<MasterRow> ReadChildJobs(const std::string& parentKey) override;
    bool JobHasTests(const std::string& jobKey) override;

    std::vector<TestRow> ReadJobTests(const std::string& jobKey) override;
    double GetTestLength(const std::string& testKey) override;
    bool ReadCableName(const std::string& cableKey, std::string& name) override;
    std::string GetTestTypeName(const std::string& code, const std::string& testKey) override;
    CodePage GetCodePage() override;
    void AddOperator(const std::string& name) override;

    void SetTreePane(ITreePane* pane) override;
    void SetGridPane(IGridPane* pane) override;
    void SetJobTree(IJobTreeState* tree) override;
    void SetTestGrid(ITestGridState* grid) override;
    bool GetCurrentJobKey(std::string& key) override;
    std::string GetJobType(const std::string& key) override;
    int MoveJob(const std::string& key, const std::string& newParentKey) override;
    DragMode GetDragMode() const override { return m_dragMode; }
    void SetTreeDrag(bool dragging) override;
    void SetGridDrag(bool dragging) override;
    int MoveSelectedTests(const std::string& jobKey) override;
    int RefreshGrid() override;
    void UpdateTitle(bool sorted, const std::string& columnText) override;
    void SetTestCount(int count) override;
    int GetTestCount() const override;
    bool ClipboardHasTests() const override { return m_clipboardHasTests && m_clipboardHasTests(); }
    JobChoice GetLastJob() const override { return m_lastJob; }
    void SetLastJob(const JobChoice& job) override { m_lastJob = job; }
    const JobWindowOptions& Options() const override { return m_options; }
    const Menu* GetMenu(ResourceId id) const override { return m_menuSource ? m_menuSource(id) : nullptr; }

    CWastebasket& Wastebasket() override { return m_wastebasket ? *m_wastebasket : m_ownWastebasket; }
    void AsOneCommand(const std::function<void()>& work) override;
    bool TablesOpen() const override;
    void EditCurrentTest() override;
    void OnAddJob() override;
    void OnEditJob() override;
    bool DeleteJob(const std::string& key) override;
    void AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags) override;
    bool MoveTest(const std::string& testKey, const std::string& jobKey) override;
    void UpdateCurrentNodePicture(bool hasTests) override;
    void ClearRecallLists() override;
    bool PackAndReindex() override;
    bool PackAll() override;
    std::string WriteJob(const std::string& name, const std::string& type, const std::string& parentKey) override;
    bool DeleteTest(const std::string& testKey) override;
    void ClearTestRecallLists() override;
    void SetLastDeleteSource(int source) override;
    std::string ReadTestOperator(const std::string& testKey) override;
    bool WriteTestOperator(const std::string& testKey, const std::string& name) override;
    bool RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit) override;
    GridDisplay DefaultGridDisplay() const override;
    void SaveDefaultGridDisplay(const GridDisplay& display) override;
    bool CopyTests() override;
    bool CutTests() override;
    bool PasteTests() override;

private:
    std::optional<int> TestsChanged() override;
    void JobAddedUnderCurrent() override;
    void JobAddedUnder(const std::string& parentKey) override;
    void JobRenamed(const std::string& key) override;
    void TestLabelsChanged(const std::string& from, const std::string& to) override;
    void FontChanged() override;
    void LanguageChanged() override;

    CTessaraDoc& m_doc;
    ITreePane* m_treePane = nullptr;
    IGridPane* m_gridPane = nullptr;
    DragMode m_dragMode = DragMode::None;
    COperatorList* m_operators;
    CMasterJobRows m_jobRows;
    CTestsGridRows m_testRows;
    JobWindowOptions m_options;
    std::function<bool()> m_clipboardHasTests;
    CTestClipboard* m_clipboard = nullptr;
    std::function<const Menu*(ResourceId)> m_menuSource;
    JobChoice m_lastJob;
    CWastebasket* m_wastebasket = nullptr;
    CWastebasket m_ownWastebasket;
    const CIniProfile* m_profile = nullptr;
    IProfileWriter* m_writer = nullptr;
};
