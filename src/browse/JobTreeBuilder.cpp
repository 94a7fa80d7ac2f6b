#include "browse/JobTreeBuilder.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "browse/JobTree.h"
#include "core/JobRowSource.h"
#include "database/ProgramGlobals.h"
#include "seams/IJobTreeState.h"
#include "seams/StringIds.h"

namespace {
constexpr const char* kTag = "Tree";

int ChildFlags(IJobRowSource& source, const MasterRow& row)
{
    int flags = row.type == "T" ? node_flags::kWastebasket : 0;
    if (source.JobHasTests(row.key)) flags |= node_flags::kHasTests;
    return flags;
}
}  // namespace

int BuildJobTree(IJobRowSource& source, CJobTree& tree)
{
    tree.Clear();
    MasterRow root;
    if (source.MasterRowCount() <= 0 || !source.ReadRootJob(root)) {
        theGlobals.m_ErrorList.Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
        return 1;
    }
    int flags = node_flags::kHasChildren | (source.JobHasTests(root.key) ? node_flags::kHasTests : 0);
    std::vector<JobNode*> placed;
    if (tree.InsertBatch(placed, {{root.key, root.name, flags}}, nullptr) != 0) {
        theGlobals.m_ErrorList.Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
        return 1;
    }
    if (source.MasterRowCount() == 1) return 0;

    // Depth-first with an explicit stack: a deep chain of jobs cannot exhaust the call stack.
    std::set<std::string> placedKeys{root.key};
    std::vector<JobNode*> pending{placed.front()};
    while (!pending.empty()) {
        JobNode* parent = pending.back();
        pending.pop_back();
        std::vector<NewJobNode> batch;
        for (const MasterRow& row : source.ReadChildJobs(parent->key)) {
            if (row.key.empty()) continue;
            if (!placedKeys.insert(row.key).second) {
                theGlobals.m_ErrorList.Add(ids::kTreeBuildFailed, "%s %d: %s loops back", kTag, __LINE__,
                                           row.key.c_str());
                continue;
            }
            batch.push_back({row.key, row.name, ChildFlags(source, row)});
        }
        if (batch.empty()) continue;
        std::vector<JobNode*> children;
        if (tree.InsertBatch(children, batch, parent) != 0) {
            theGlobals.m_ErrorList.Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
            return 1;
        }
        // Reversed onto the stack so that jobs are walked in their table order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return 0;
}
