// The job tree: one node per job of the Master table, with the job's name as text and its
// KeyNo as data, pictures for jobs with and without tests and for the wastebasket, a mark on
// jobs that received child jobs, the display font, the job context menu, and the notice to
// its pane when the current job changes (held back while an arrow key is held or while Shift
// or Ctrl extends the selection).
#pragma once
#include <string>
#include <vector>

#include "browse/ui/NodeCtrl.h"

class CTreePane;
class IJobWindowDocument;
struct JobWindowOptions;

class CTree : public CNodeCtrl {
    Q_OBJECT
public:
    explicit CTree(IJobWindowDocument& doc, QWidget* parent = nullptr);
    // The wastebasket policy no longer points at a node of this tree.
    ~CTree() override;

    void SetPane(CTreePane* pane) { m_pane = pane; }
    void Init();
    void ApplyFonts();

    // 0 on success, 1 on failure, as every insertion.
    int Build();
    int InsertNode(TreeNode& node, const std::string& key, const std::string& name, int flags, TreeNode parent);
    int InsertNodeBatch(std::vector<TreeNode>& nodes, const std::vector<std::string>& keys,
                        const std::vector<std::string>& names, const std::vector<int>& flags, TreeNode parent);
    // Copies the node with its subtree as last child of `newParent`; with `reparent` the job's
    // Master row follows. The old node stays; the caller removes it.
    int MoveSubtree(TreeNode& newNode, TreeNode node, TreeNode newParent, bool reparent);
    // As the control's, and the wastebasket policy learns whether its node went with them.
    void DeleteNode(TreeNode node);
    void DeleteAllNodes();

    bool GetCurrentNode(TreeNode& node) const;
    // Makes the node current without telling the pane: it is recorded as the node the grid shows.
    void SetCurrentNode(TreeNode node);
    void SetUploadNode(TreeNode node) { m_uploadNode = node; }
    void SelectUploadNode();
    bool GetCurrentNodeKey(std::string& key) const;

    void UpdateNodePicture(TreeNode node, int hasTests);
    void UpdateCurrentNodePicture(int hasTests);
    void MarkNode(TreeNode node, int hasChildren);
    void MarkCurrentNode(int hasChildren);
    void DeselectSubtree(TreeNode node);
    bool IsInWastebasket(TreeNode node) const;
    TreeNode GetWastebasketNode() const { return H(Nodes().Wastebasket()); }
    bool NodeJobHasTests(TreeNode node) const;
    bool CurrentJobHasTests() const { return NodeJobHasTests(CNodeCtrl::GetCurrentNode()); }

signals:
    // A command chosen in the context menu, for the pane to carry out.
    void commandRequested(int command);

protected:
    int OnSelectionChanged() override;
    int OnRightClick(const QPoint& globalPos) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void TellPane();
    // Hands the tree's wastebasket node (or none) to the application's wastebasket policy.
    void HandWastebasket();

    IJobWindowDocument& m_doc;
    CTreePane* m_pane = nullptr;
    TreeNode m_lastRefreshed = nullptr;  // the node whose tests the grid shows
    TreeNode m_uploadNode = nullptr;
    bool m_arrowHeld = false;
};
