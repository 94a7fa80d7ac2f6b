// The job tree as plain data: one node per placed job with its text, KeyNo, picture and
// children mark. The window shows it through a model that hears of every change through
// IJobTreeObserver; node handles handed to other code are JobNode pointers.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "browse/JobNode.h"

// Told before and after every change of the tree's shape, and after a node's looks changed,
// so that a view can follow. Rows count from 0 among the parent's children (nullptr: top level).
class IJobTreeObserver {
public:
    virtual ~IJobTreeObserver() = default;
    virtual void BeginInsert(JobNode* parent, int first, int last) = 0;
    virtual void EndInsert() = 0;
    virtual void BeginRemove(JobNode* parent, int first, int last) = 0;
    virtual void EndRemove() = 0;
    virtual void NodeChanged(JobNode* node) = 0;
};

// One node to insert: the job's KeyNo, its name and its NodeFlags.
struct NewJobNode {
    std::string key;
    std::string name;
    int flags = 0;
};

class CJobTree {
public:
    void SetObserver(IJobTreeObserver* observer) { m_observer = observer; }

    const std::vector<std::unique_ptr<JobNode>>& TopLevel() const { return m_topLevel; }
    // The first top-level node; nullptr when the tree is empty.
    JobNode* Root() const { return m_topLevel.empty() ? nullptr : m_topLevel.front().get(); }
    // The node last inserted with the wastebasket flag; nullptr when none is in the tree.
    JobNode* Wastebasket() const { return m_wastebasket; }

    // Inserts the entries as the last children of `parent` (nullptr: the top level, where only
    // one entry is allowed) and gives the parent the has-children mark. `out` receives the new
    // nodes in entry order. 0 on success, 1 when the batch was refused (nothing inserted).
    int InsertBatch(std::vector<JobNode*>& out, const std::vector<NewJobNode>& entries, JobNode* parent);
    // Removes the node with its whole subtree.
    void Remove(JobNode* node);
    void Clear();

    void SetText(JobNode* node, const std::string& text);
    void SetPicture(JobNode* node, JobPicture picture);
    void SetMark(JobNode* node, JobMark mark);

    // True for the wastebasket node and every node below it.
    bool IsInWastebasket(const JobNode* node) const;
    // Depth-first from `start` (compared too), children in order; exact KeyNo comparison.
    static JobNode* FindByKey(JobNode* start, const std::string& key);
    // The node after `node` in depth-first order (each node before its children), or nullptr.
    static JobNode* NextInOrder(const JobNode* node);

    // The picture a node inserted with these NodeFlags shows.
    static JobPicture PictureForFlags(int flags);
    // The picture after a test count change: the wastebasket takes any nonzero has-tests value
    // as full, other jobs only 1.
    static JobPicture PictureForTests(bool wastebasketJob, int hasTests);

private:
    std::vector<std::unique_ptr<JobNode>>& SiblingsOf(JobNode* parent);

    std::vector<std::unique_ptr<JobNode>> m_topLevel;
    JobNode* m_wastebasket = nullptr;
    IJobTreeObserver* m_observer = nullptr;
};
