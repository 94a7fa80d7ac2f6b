// The job tree's state, owned by the job window: the node tree built from the Master rows,
// the current node, the selection, the upload node, and every change made to them, in plain
// C++. The Qt tree view and its model observe it and follow each change; the document and the
// other features reach it through IJobTreeState, the job window's own code directly.
//
// Invariants: the current and the upload node are nodes of the tree or nullptr; a node that
// leaves the tree takes its selection with it; the wastebasket policy's node is the tree's
// wastebasket node after every change of the tree's shape, and none once the state is gone.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "browse/JobTree.h"
#include "seams/IJobTreeState.h"

class IJobWindowDocument;
class IProgramServices;

// Told of every change. Shape changes come bracketed as CJobTree tells them (the ends in the
// reverse order of the beginnings, so a view that marks the bracket sees the model inside it);
// a node leaving the tree first passes the current node on, so that the change of the current
// node is told while the node still stands. Every notice has a default that ignores it.
class IJobTreeStateObserver : public IJobTreeObserver {
public:
    void BeginInsert(JobNode*, int, int) override {}
    void EndInsert() override {}
    void BeginRemove(JobNode*, int, int) override {}
    void EndRemove() override {}
    void NodeChanged(JobNode*) override {}
    virtual void CurrentChanged(JobNode* /*current*/) {}
    virtual void SelectionChanged(JobNode* /*node*/) {}  // node->selected holds the new state
    // A job was moved here: its branch should be shown.
    virtual void RevealRequested(JobNode* /*node*/) {}
    // A build runs between the two (the tree is emptied and filled again).
    virtual void BuildStarted() {}
    virtual void BuildFinished() {}
};

class CJobTreeState : public IJobTreeState, private IJobTreeObserver {
public:
    // `doc` gives the rows, the job types and the wastebasket policy; it and `program` outlive
    // the state.
    CJobTreeState(IProgramServices& program, IJobWindowDocument& doc);
    // The wastebasket policy no longer points at a node of this tree.
    ~CJobTreeState() override;
    CJobTreeState(const CJobTreeState&) = delete;
    CJobTreeState& operator=(const CJobTreeState&) = delete;

    void AddObserver(IJobTreeStateObserver* observer);
    void RemoveObserver(IJobTreeStateObserver* observer);

    const CJobTree& Nodes() const { return m_tree; }
    JobNode* GetRootNode() const { return m_tree.Root(); }
    // The node last inserted with the wastebasket flag; nullptr when there is none.
    JobNode* GetWastebasketNode() const { return m_tree.Wastebasket(); }

    // --- building and changing the tree (0 success, 1 failure, as the insertions) ------------
    // Deletes every node; the current job is remembered for the next Rebuild. Answers 1.
    int ClearTree();
    int Rebuild() override;
    // One node as the last child of `parent` (nullptr: the top level); nullptr when refused.
    JobNode* InsertNode(const std::string& key, const std::string& name, int flags, JobNode* parent);
    // Removes the node with its subtree from the tree only; the tables are not touched.
    void DeleteNode(JobNode* node);
    // Copies the node with its subtree as last child of `newParent`; with `reparent` the
    // job's Master row is moved first (the rows below keep their Parent). The old node stays;
    // the caller removes it. Refused (1, nothing copied) for a new parent inside the node's
    // own branch, and when the tables refuse the row's move. When a copy fails after the row
    // moved, the tree is rebuilt from the Master table and kMoveRebuilt answered: every node
    // held before is gone. Without `reparent` a failed copy leaves what was copied (1).
    static constexpr int kMoveRebuilt = 2;
    int MoveSubtree(JobNode*& moved, JobNode* node, JobNode* newParent, bool reparent);
    void SetNodeText(JobNode* node, const std::string& text);
    // 1 the has-children mark, any other value the no-children mark.
    void MarkNode(JobNode* node, int hasChildren);
    // The same for the current node, unless the current job's Type is "T".
    void MarkCurrentNode(int hasChildren);
    // The picture by the job's Type: the wastebasket (Type "T") takes any nonzero value as
    // having tests, other jobs only 1.
    void UpdateNodePicture(JobNode* node, int hasTests);
    void UpdateCurrentNodePicture(int hasTests);

    // --- current node and upload node --------------------------------------------------------
    JobNode* GetCurrentNode() const { return m_current; }
    void SetCurrentNode(JobNode* node);
    JobNode* UploadNode() const { return m_upload; }
    void SetUploadNode(JobNode* node) { m_upload = node; }

    // --- selection, enumerated in tree order from the top -------------------------------------
    bool IsSelected(const JobNode* node) const { return node && node->selected; }
    void SelectNode(JobNode* node, bool select);
    void SelectAll(bool select) override;
    int GetSelectedCount() const;
    JobNode* GetFirstSelected() const;
    JobNode* GetNextSelected(const JobNode* after) const;
    // Deselects every node below `node`, at any depth.
    void DeselectSubtree(JobNode* node);

    // --- walks ---------------------------------------------------------------------------------
    // True for the wastebasket node and every node below it.
    bool IsInWastebasket(const JobNode* node) const { return m_tree.IsInWastebasket(node); }
    // Depth first from `start` (nullptr: the root), `start` compared too; exact KeyNo.
    JobNode* FindNodeByKey(const std::string& key, JobNode* start = nullptr) const;
    // In tree order from `start` (nullptr: the root) to the end of the tree, the first node
    // that `eligible` (when given) accepts and whose name begins with `text` as
    // JobNameBeginsWith compares them.
    JobNode* FindNodeByText(JobNode* start, const std::string& text, bool matchCase,
                        const std::function<bool(const JobNode*)>& eligible = {}) const;
    // True when the node has a KeyNo and the document finds a test of that job.
    bool NodeJobHasTests(const JobNode* node) const;

    // --- IJobTreeState ------------------------------------------------------------------------
    bool GetCurrentJobKey(std::string& key) const override;
    bool IsCurrentInWastebasket() const override;
    bool InsertJob(const std::string& parentKey, const std::string& key, const std::string& name,
                   int flags) override;
    bool SelectJob(const std::string& key) override;
    void SetUploadJob(const std::string& key) override { m_upload = FindNodeByKey(key); }
    void SelectUploadNode() override;
    void RenameCurrentJob(const std::string& name) override;
    void UpdateCurrentJobPicture(bool hasTests) override { UpdateCurrentNodePicture(hasTests ? 1 : 0); }

private:
    // CJobTree's notices: fix the current and upload node before a removal, then pass on.
    void BeginInsert(JobNode* parent, int first, int last) override;
    void EndInsert() override;
    void BeginRemove(JobNode* parent, int first, int last) override;
    void EndRemove() override;
    void NodeChanged(JobNode* node) override;

    template <typename Notice>
    void Tell(Notice notice);
    template <typename Notice>
    void TellInReverse(Notice notice);
    // Hands the tree's wastebasket node (or none) to the application's wastebasket policy.
    void HandWastebasket();
    // Copies the node and its branch below `newParent`; false when a node could not be
    // inserted (what was copied stays).
    bool CopySubtree(JobNode*& copy, JobNode* node, JobNode* newParent);
    // The node of the job that was current when the last job window closed, or none.
    JobNode* FindLastJob() const;

    IProgramServices& m_program;
    IJobWindowDocument& m_doc;
    CJobTree m_tree;
    std::vector<IJobTreeStateObserver*> m_observers;
    JobNode* m_current = nullptr;
    JobNode* m_upload = nullptr;
    std::string m_keepKey;  // KeyNo of the job current when the tree was last cleared
    std::string m_toldTreeDamage;  // what the user was last told of a damaged Master table
};
