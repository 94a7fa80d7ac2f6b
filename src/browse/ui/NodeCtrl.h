// The tree control under the job tree: a Qt tree view over a CJobTree, offering the node
// operations the job tree and its callers use, with node handles that point at JobNodes, and
// turning the view's events into the virtual handlers the job tree overrides.
#pragma once
#include <string>

#include <QTreeView>

#include "browse/JobTree.h"
#include "seams/ITreePane.h"

class CJobTreeModel;

class CNodeCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit CNodeCtrl(QWidget* parent = nullptr);
    ~CNodeCtrl() override;

    static JobNode* N(TreeNode node) { return reinterpret_cast<JobNode*>(node); }
    static TreeNode H(JobNode* node) { return reinterpret_cast<TreeNode>(node); }

    CJobTree& Nodes() { return m_nodes; }
    const CJobTree& Nodes() const { return m_nodes; }
    QModelIndex IndexOf(TreeNode node) const;
    TreeNode NodeAt(const QModelIndex& index) const;

    // Navigation.
    TreeNode GetRootNode() const { return H(m_nodes.Root()); }
    TreeNode GetParentNode(TreeNode node) const;
    TreeNode GetFirstChild(TreeNode node) const;
    TreeNode GetNextSibling(TreeNode node) const;
    int GetChildCount(TreeNode node) const;
    std::string GetNodeText(TreeNode node) const;
    std::string GetNodeData(TreeNode node) const;  // the KeyNo; empty for no node
    void SetNodeText(TreeNode node, const std::string& text);

    // The current node (the focused row).
    TreeNode GetCurrentNode() const;
    void SetCurrentNode(TreeNode node);

    // Multiple selection, enumerated in tree order from the top.
    int GetSelectedCount() const;
    bool IsNodeSelected(TreeNode node) const;
    void SelectNode(TreeNode node, bool select);
    void SelectAll(bool select);
    TreeNode GetFirstSelected() const;
    TreeNode GetNextSelected(TreeNode after) const;

    void ExpandNode(TreeNode node, bool expand);
    // Expands every collapsed branch above the node so that it is displayed.
    void RevealNode(TreeNode node);
    // True when the node lies inside a collapsed branch.
    bool IsNodeHidden(TreeNode node) const;
    // Number of displayed rows.
    int GetItemCount() const;

    void DeleteNode(TreeNode node);
    void DeleteAllNodes();

    // The control's font for every job, and the bold one for the current job.
    void SetFonts(const QFont& normal, const QFont& bold);

protected:
    // The job tree's handlers; each answers 0.
    virtual int OnSelectionChanged() { return 0; }
    virtual int OnRightClick(const QPoint& /*globalPos*/) { return 0; }

    // Modifier keys of the last mouse or key event that reached the view.
    Qt::KeyboardModifiers LastModifiers() const { return m_modifiers; }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    CJobTree m_nodes;
    CJobTreeModel* m_model;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};
