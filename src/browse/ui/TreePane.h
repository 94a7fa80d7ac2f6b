// The left pane of the job window: the job tree, registered with the document so that the
// document, the grid and the wastebasket code reach the tree through it. It builds the tree
// when it starts and on request, makes current again the job that was current when the last
// job window closed, and has the grid follow the current job.
#pragma once
#include <string>

#include <QWidget>

#include "seams/ITreePane.h"

class CTree;
class IJobWindowDocument;

class CTreePane : public QWidget, public ITreePane {
    Q_OBJECT
public:
    explicit CTreePane(IJobWindowDocument& doc, QWidget* parent = nullptr);
    // Stores the current job's name for the next job window and leaves the document.
    ~CTreePane() override;

    CTree& GetTree() { return *m_tree; }
    // Registers with the document and builds the tree.
    void OnInitialUpdate();

    bool GetCurrentNode(TreeNode& node) const override;
    bool GetCurrentJobKey(std::string& key) const override;
    bool GetCurrentJobName(std::string& name) const override;
    std::string GetNodeKey(TreeNode node) const override;
    std::string GetNodeText(TreeNode node) const override;
    void SetCurrentNode(TreeNode node) override;
    void SelectUploadNode() override;
    void SetUploadNode(TreeNode node) override;
    bool FindNodeByText(TreeNode& found, TreeNode start, const std::string& text, bool matchCase,
                        bool hiddenOnly) const override;
    bool FindNodeByKey(TreeNode& found, const std::string& key) const override;
    bool FindNodeByKey(TreeNode start, TreeNode& found, const std::string& key) const;

    TreeNode InsertNode(const std::string& key, const std::string& name, int pictureFlags, TreeNode parent) override;
    bool DeleteNode(TreeNode node) override;
    void DeleteTreeNode(TreeNode node) override;
    int MoveSubtree(TreeNode& moved, TreeNode node, TreeNode target, bool reparent) override;
    void RenameCurrentNode(const std::string& name) override;
    int ClearTree() override;
    int Rebuild() override;

    void SelectAll(bool select) override;
    void SelectNode(TreeNode node, bool select) override;
    int GetSelectedCount() const override;
    TreeNode GetFirstSelected() const override;
    TreeNode GetNextSelected(TreeNode after) const override;
    void DeselectSubtree(TreeNode node) override;

    void MarkNode(TreeNode node, int hasChildren) override;
    void MarkCurrentNode(int hasChildren) override;
    void UpdateNodePicture(TreeNode node, bool hasTests) override;
    void UpdateCurrentNodePicture(bool hasTests) override;
    void UpdateJobPictureByKey(const std::string& key, bool hasTests) override;
    void ExpandRoot() override;
    void ExpandNode(TreeNode node, bool expand) override;
    void ExpandCurrentNode(bool expand) override;

    bool IsInWastebasket(TreeNode node) const override;
    TreeNode GetRootNode() const override;
    int GetChildCount(TreeNode node) const override;
    TreeNode GetFirstChild(TreeNode node) const override;
    TreeNode GetNextSibling(TreeNode node) const override;
    TreeNode GetParentNode(TreeNode node) const override;

    void RefreshFonts() override;
    // The grid follows the new current job.
    void OnCurrentNodeChanged() override;
    void OnLanguageChanged() override {}

signals:
    // A job command chosen in the tree's context menu; the window that owns the commands
    // carries it out.
    void commandRequested(int command);

private:
    IJobWindowDocument& m_doc;
    CTree* m_tree;
    std::string m_keepKey;  // KeyNo of the job current when the tree was last cleared
};
