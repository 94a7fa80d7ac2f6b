#include "browse/JobDrop.h"

#include <algorithm>
#include <vector>

#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "seams/ITreePane.h"

namespace {

bool IsInBranch(const JobNode* node, const JobNode* top)
{
    for (const JobNode* n = node; n; n = n->parent)
        if (n == top) return true;
    return false;
}

// The jobs a drop on `target` moves, in tree order.
std::vector<JobNode*> JobsToMove(const CJobTreeState& tree, const JobNode* target)
{
    std::vector<JobNode*> jobs;
    for (JobNode* n = tree.GetFirstSelected(); n; n = tree.GetNextSelected(n)) {
        if (n == target || n->parent == target || n == tree.GetRootNode() || n == tree.UploadNode() ||
            n == tree.GetWastebasketNode())
            continue;
        // A job below one already taken goes with that branch.
        if (std::any_of(jobs.begin(), jobs.end(), [n](const JobNode* j) { return IsInBranch(n, j); })) continue;
        jobs.push_back(n);
    }
    return jobs;
}

// Moves each job below `target` in turn, the row first and then the tree; the first that
// fails ends the walk. True when a job moved.
bool MoveJobs(CJobTreeState& tree, const std::vector<JobNode*>& jobs, JobNode* target)
{
    bool movedAny = false;
    for (JobNode* job : jobs) {
        JobNode* parent = job->parent;
        JobNode* moved = nullptr;
        const int result = tree.MoveSubtree(moved, job, target, true);
        if (result == CJobTreeState::kMoveRebuilt) return true;  // the rebuilt tree shows the move
        if (result != 0) break;
        movedAny = true;
        // The current job stays current in its new place, so the grid need not follow.
        if (JobNode* current = tree.GetCurrentNode(); current && IsInBranch(current, job))
            tree.SetCurrentNode(tree.FindNodeByKey(current->key, moved));
        tree.DeselectSubtree(job);
        tree.DeleteNode(job);
        if (parent && parent->children.empty()) tree.MarkNode(parent, 0);
    }
    return movedAny;
}

}  // namespace

bool DropJobsOn(CJobTreeState& tree, IJobCommands& doc, JobNode* target)
{
    if (!target || tree.GetSelectedCount() == 0 || tree.IsSelected(target)) return false;
    const std::vector<JobNode*> jobs = JobsToMove(tree, target);
    // A job moved into its own branch would become its own ancestor: the whole drop is refused.
    if (std::any_of(jobs.begin(), jobs.end(), [target](const JobNode* j) { return IsInBranch(target, j); }))
        return false;
    bool movedAny = false;
    doc.AsOneCommand([&] { movedAny = MoveJobs(tree, jobs, target); });
    return movedAny;
}

bool DropTestsOn(CJobTreeState& tree, ITreePane& pane, ITestCommands& doc, JobNode* target)
{
    if (!target || target == tree.GetWastebasketNode()) return false;
    if (doc.MoveSelectedTests(target->key) <= 0) return false;
    if (JobNode* current = tree.GetCurrentNode(); current && !tree.NodeJobHasTests(current))
        tree.UpdateNodePicture(current, 0);
    tree.SelectAll(false);
    tree.UpdateNodePicture(target, 1);
    pane.OnCurrentNodeChanged();
    return true;
}
