// What the document shows through: the job window's views, told of each change, the tree's and
// the grid's state the commands read, the title, and the counts the status bar shows. None of
// the seams is owned; each is null while no job window shows the document.
#pragma once
#include <functional>
#include <string>
#include <utility>

class IDocumentViews;
class IJobTreeState;
class ITestGridState;

class CDocViews {
public:
    void SetViews(IDocumentViews* views) { m_pViews = views; }
    IDocumentViews* GetViews() const { return m_pViews; }
    void SetJobTree(IJobTreeState* tree) { m_pJobTree = tree; }
    void SetTestGrid(ITestGridState* grid) { m_pTestGrid = grid; }
    IJobTreeState* JobTree() const { return m_pJobTree; }
    const ITestGridState* TestGrid() const { return m_pTestGrid; }

    // False without the tree's state or a current job.
    bool GetCurrentJobKey(std::string& key) const;
    // False without the grid's state or a current row.
    bool GetCurrentTestKey(std::string& key) const;
    // Has the grid reload; its row count, also kept as the test count; 1 without a grid.
    int RefreshGrid();
    // The rows the grid shows, which the status bar and the print scope count.
    int GetTestCount() const { return m_nTestCount; }
    void SetTestCount(int count) { m_nTestCount = count; }
    // Clear and rebuild the tree; the rebuild's result, 1 without the tree's state.
    int RebuildTree();
    // Rebuild the tree (its current job stays current), refresh the grid.
    int RefreshViews();
    void UpdateCurrentNodePicture(bool hasTests);
    void OnFontChanged();
    void OnLanguageChanged();

    void SetTitle(const std::string& title);
    // Told of every title set (null: nobody), so that the window showing it follows.
    void SetTitleListener(std::function<void(const std::string&)> listener) { m_titleListener = std::move(listener); }
    const std::string& GetTitle() const { return m_strTitle; }
    // The title the folder's open set, which UpdateTitle builds on.
    void SetTitleBase(const std::string& base);
    // The folder path, followed while sorted by string 440 and " : " and the column header.
    void UpdateTitle(bool sorted, const std::string& text);

    // Which pane deleted last: 1 the grid, 2 the tree; 0 none yet. Kept for the commands that
    // will act on the last deletion.
    void SetLastDeleteSource(int source) { m_nLastDeleteSource = source; }
    int GetLastDeleteSource() const { return m_nLastDeleteSource; }

private:
    IDocumentViews* m_pViews = nullptr;
    IJobTreeState* m_pJobTree = nullptr;
    ITestGridState* m_pTestGrid = nullptr;
    int m_nTestCount = 0;  // rows the grid shows
    std::string m_strTitleBase;  // the folder path, set when the tables opened
    std::string m_strTitle;
    std::function<void(const std::string&)> m_titleListener;
    int m_nLastDeleteSource = 0;
};
