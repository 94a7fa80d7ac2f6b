// A database in memory as the job window reads it: Master rows, Tests rows with their
// lengths, cable names, and the document members the panes keep.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browse/GridDisplay.h"
#include "browse/JobWindowDocument.h"
#include "seams/IGridPane.h"
#include "seams/IDocumentDialogs.h"
#include "core/LanguageFile.h"
#include "database/Wastebasket.h"

class FakeJobWindowDocument : public IJobWindowDocument {
public:
    std::vector<MasterRow> jobs;              // in table order; the PARENT tag keeps it per parent
    std::vector<MasterRow> deletedJobs;       // rows marked deleted, in table order
    std::vector<TestRow> tests;               // in record order
    std::map<std::string, std::string> parents;  // job KeyNo by test KeyNo
    std::map<std::string, double> lengths;    // metres by test KeyNo; missing: no length
    std::map<std::string, std::string> cables;  // cable Name by KeyNo
    std::set<std::string> operators;          // what AddOperator was given
    std::vector<std::string> titles;  // each title asked for: "unsorted", "sorted", "sorted : <header>"
    int testCount = -1;
    DragMode dragMode = DragMode::None;
    int refreshCalls = 0;
    bool clipboard = false;
    JobChoice lastJob;
    JobWindowOptions options;
    ITreePane* tree = nullptr;
    IGridPane* grid = nullptr;
    IJobTreeState* jobTree = nullptr;
    ITestGridState* testGrid = nullptr;
    CWastebasket wastebasket;
    std::map<ResourceId, Menu> menus;
    int addJobDialogs = 0;   // OnAddJob calls
    int editJobDialogs = 0;  // OnEditJob calls
    int recallClears = 0;
    std::vector<std::string> deleteCalls;  // keys given to DeleteJob, in order
    std::vector<std::string> compressions;  // "PackAndReindex" and "PackAll", in the order asked
    bool moveWriteFails = false;           // MoveTest then fails as a failed write would
    bool writeJobFails = false;            // WriteJob then fails as a failed write would
    std::set<std::string> undeletable;     // tests whose DeleteTest fails
    std::vector<std::string> deletedTests;  // keys given to DeleteTest, in order
    int testRecallClears = 0;
    int lastDeleteSource = 0;
    std::map<std::string, std::string> testOperators;  // Operator by test KeyNo
    std::function<bool(OperatorDialogData&)> onOperator = [](OperatorDialogData&) { return false; };
    std::vector<std::string> operatorPresets;  // what the operator dialog was preset with
    GridDisplay gridDefault;
    int gridDefaultSaves = 0;
    std::vector<std::string> clipboardCalls;  // "Copy", "Cut" and "Paste", in the order asked
    int commands = 0;                         // AsOneCommand calls

    // Adds a job row; Type "C" unless given.
    void AddJob(const std::string& key, const std::string& parent, const std::string& name,
                const std::string& type = "C");
    // Adds a measured test ("P", Status "C") of the job; its length when not negative.
    TestRow& AddTest(const std::string& key, const std::string& job, const std::string& from,
                     const std::string& to, double metres = -1.0);

    long MasterRowCount() override { return static_cast<long>(jobs.size()); }
    bool ReadRootJob(MasterRow& row) override;
    std::vector<MasterRow> ReadChildJobs(const std::string& parentKey) override;
    std::vector<MasterRow> ReadAllJobs() override { return jobs; }
    std::vector<MasterRow> ReadDeletedJobs() override { return deletedJobs; }
    bool JobHasTests(const std::string& jobKey) override;

    std::vector<TestRow> ReadJobTests(const std::string& jobKey) override;
    double GetTestLength(const std::string& testKey) override;
    bool ReadCableName(const std::string& cableKey, std::string& name) override;
    std::string GetTestTypeName(const std::string& code, const std::string&) override { return "type " + code; }
    CodePage GetCodePage() override { return codePage; }
    CodePage codePage = CodePage::Cp1252;
    void AddOperator(const std::string& name) override;

    void SetTreePane(ITreePane* pane) override { tree = pane; }
    void SetGridPane(IGridPane* pane) override { grid = pane; }
    void SetJobTree(IJobTreeState* state) override { jobTree = state; }
    void SetTestGrid(ITestGridState* state) override { testGrid = state; }
    bool GetCurrentJobKey(std::string& key) override;
    std::string GetJobType(const std::string& key) override;
    int MoveJob(const std::string& key, const std::string& newParentKey) override;
    DragMode GetDragMode() const override { return dragMode; }
    void SetTreeDrag(bool dragging) override { dragMode = dragging ? DragMode::Jobs : DragMode::None; }
    void SetGridDrag(bool dragging) override { dragMode = dragging ? DragMode::Tests : DragMode::None; }
    int MoveSelectedTests(const std::string& jobKey) override { return grid ? grid->MoveSelectedTestsToJob(jobKey) : 0; }
    int RefreshGrid() override;
    void UpdateTitle(bool sorted, const std::string& columnText) override
    {
        titles.push_back(sorted ? "sorted" + (columnText.empty() ? "" : " : " + columnText) : "unsorted");
    }
    void SetTestCount(int count) override { testCount = count; }
    int GetTestCount() const override { return testCount; }
    bool ClipboardHasTests() const override { return clipboard; }
    JobChoice GetLastJob() const override { return lastJob; }
    void SetLastJob(const JobChoice& job) override { lastJob = job; }
    const JobWindowOptions& Options() const override { return options; }
    const Menu* GetMenu(ResourceId id) const override;

    CWastebasket& Wastebasket() override { return wastebasket; }
    void AsOneCommand(const std::function<void()>& work) override
    {
        ++commands;
        work();
    }
    bool tablesOpen = true;
    int editTestDialogs = 0;
    bool TablesOpen() const override { return tablesOpen; }
    void EditCurrentTest() override { ++editTestDialogs; }
    void OnAddJob() override { ++addJobDialogs; }
    void OnEditJob() override { ++editJobDialogs; }
    // Refuses the Types the database keeps (R, T, U, blank); otherwise removes the job with
    // its jobs and all their tests.
    bool DeleteJob(const std::string& key) override;
    // As the document: a new job row, its node below the current node, made current alone.
    void AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags) override;
    bool MoveTest(const std::string& testKey, const std::string& jobKey) override;
    void UpdateCurrentNodePicture(bool hasTests) override;
    void ClearRecallLists() override { ++recallClears; }
    bool PackAndReindex() override { return compressions.emplace_back("PackAndReindex"), true; }
    bool PackAll() override { return compressions.emplace_back("PackAll"), true; }
    // A job row without a node.
    std::string WriteJob(const std::string& name, const std::string& type, const std::string& parentKey) override;
    // Removes the test unless it is undeletable.
    bool DeleteTest(const std::string& testKey) override;
    void ClearTestRecallLists() override { ++testRecallClears; }
    void SetLastDeleteSource(int source) override { lastDeleteSource = source; }
    std::string ReadTestOperator(const std::string& testKey) override { return testOperators[testKey]; }
    bool WriteTestOperator(const std::string& testKey, const std::string& name) override;
    bool RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit) override
    {
        operatorPresets.push_back(data.name);
        if (!onOperator(data)) return false;
        if (commit) commit(data);
        return true;
    }
    GridDisplay DefaultGridDisplay() const override { return gridDefault; }
    void SaveDefaultGridDisplay(const GridDisplay& display) override
    {
        gridDefault = display;
        ++gridDefaultSaves;
    }
    bool CopyTests() override { return clipboardCalls.emplace_back("Copy"), true; }
    bool CutTests() override { return clipboardCalls.emplace_back("Cut"), true; }
    bool PasteTests() override { return clipboardCalls.emplace_back("Paste"), true; }
};
