// A job tree in memory that records the tree as the user would see it: node texts, keys,
// pictures, marks, selection, expansion and the current node.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "seams/ITreePane.h"

class FakeTreePane : public ITreePane {
public:
    struct Node {
        std::string key;
        std::string text;
        int flags = 0;       // picture flags given at insertion
        bool hasTests = false;
        int childMark = 0;   // 1 has children, 0 none
        bool selected = false;
        bool expanded = false;
        Node* parent = nullptr;
        std::vector<Node*> children;
    };

    // Adds a node under `parent` (nullptr: a top-level node) as the tree would show it.
    TreeNode Add(const std::string& key, const std::string& text, TreeNode parent, int flags = 0);
    static Node* N(TreeNode node) { return reinterpret_cast<Node*>(node); }
    static TreeNode H(Node* node) { return reinterpret_cast<TreeNode>(node); }
    // The tree as shown, one line per node, two blanks of indent per level:
    // "text [key]" followed by " *" when current, " +sel", " tests", " kids".
    std::string Dump() const;
    TreeNode Current() const { return H(m_current); }
    TreeNode UploadNode() const { return H(m_upload); }

    // Counts of calls that leave no trace in the tree itself.
    int clearCalls = 0;
    int rebuildCalls = 0;
    int fontCalls = 0;
    int rebuildResult = 0;

    bool GetCurrentNode(TreeNode& node) const override;
    bool GetCurrentJobKey(std::string& key) const override;
    bool GetCurrentJobName(std::string& name) const override;
    std::string GetNodeKey(TreeNode node) const override;
    std::string GetNodeText(TreeNode node) const override;
    void SetCurrentNode(TreeNode node) override { m_current = N(node); }
    void SelectUploadNode() override;
    void SetUploadNode(TreeNode node) override { m_upload = N(node); }
    bool FindNodeByText(TreeNode& found, TreeNode start, const std::string& text, bool matchCase,
                        bool hiddenOnly) const override;
    bool FindNodeByKey(TreeNode& found, const std::string& key) const override;
    TreeNode InsertNode(const std::string& key, const std::string& name, int pictureFlags, TreeNode parent) override;
    bool DeleteNode(TreeNode node) override;
    void DeleteTreeNode(TreeNode node) override;
    int MoveSubtree(TreeNode& moved, TreeNode node, TreeNode target, bool reparent) override;
    void RenameCurrentNode(const std::string& name) override;
    int ClearTree() override;
    int Rebuild() override { ++rebuildCalls; return rebuildResult; }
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
    void RefreshFonts() override { ++fontCalls; }
    void OnCurrentNodeChanged() override {}
    void OnLanguageChanged() override {}

private:
    std::vector<Node*> PreOrder() const;  // every live node, depth first
    std::deque<Node> m_store;             // stable addresses for the handles
    std::vector<Node*> m_roots;
    Node* m_current = nullptr;
    Node* m_upload = nullptr;
};
