#include "browse/JobTreeBuilder.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "browse/JobTree.h"
#include "core/JobRowSource.h"
#include "database/ProgramServices.h"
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

int BuildJobTree(IProgramServices& program, IJobRowSource& source, CJobTree& tree, std::string* damage)
{
    tree.Clear();
    if (damage) damage->clear();
    if (source.MasterRowCount() <= 0) {
        program.Errors().Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
        return 1;
    }
    MasterRow root;
    // A table that lost its root job still shows its jobs, under a root that stands in for it.
    const bool rootMissing = !source.ReadRootJob(root);
    if (rootMissing) root = {kRootJobKey, "", kRootJobKey, ""};
    int flags = node_flags::kHasChildren | (source.JobHasTests(root.key) ? node_flags::kHasTests : 0);
    std::vector<JobNode*> placed;
    if (tree.InsertBatch(placed, {{root.key, root.name, flags}}, nullptr) != 0) {
        program.Errors().Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
        return 1;
    }
    JobNode* rootNode = placed.front();
    if (source.MasterRowCount() == 1 && !rootMissing) return 0;

    std::set<std::string> placedKeys{root.key};
    // Depth-first with an explicit stack: a deep chain of jobs cannot exhaust the call stack.
    const auto placeBelow = [&](JobNode* top) {
        std::vector<JobNode*> pending{top};
        while (!pending.empty()) {
            JobNode* parent = pending.back();
            pending.pop_back();
            std::vector<NewJobNode> batch;
            for (const MasterRow& row : source.ReadChildJobs(parent->key)) {
                if (row.key.empty()) continue;
                if (!placedKeys.insert(row.key).second) {
                    program.Errors().Add(ids::kTreeBuildFailed, "%s %d: %s loops back", kTag, __LINE__, row.key.c_str());
                    continue;
                }
                batch.push_back({row.key, row.name, ChildFlags(source, row)});
            }
            if (batch.empty()) continue;
            std::vector<JobNode*> children;
            if (tree.InsertBatch(children, batch, parent) != 0) return false;
            // Reversed onto the stack so that jobs are walked in their table order.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        return true;
    };
    if (!placeBelow(rootNode)) {
        program.Errors().Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
        return 1;
    }
    const auto placeUnderRoot = [&](const MasterRow& row) {
        std::vector<JobNode*> made;
        return tree.InsertBatch(made, {{row.key, row.name, ChildFlags(source, row)}}, rootNode) == 0 &&
               placeBelow(made.front());
    };
    // A job the walk from the root did not reach (its Parent names no job, or parents that
    // form a loop) would hide its tests: it goes under the root, with its own jobs below it.
    std::string unreached;
    for (const MasterRow& row : source.ReadAllJobs()) {
        if (row.key.empty() || !placedKeys.insert(row.key).second) continue;
        if (!placeUnderRoot(row)) {
            program.Errors().Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
            return 1;
        }
        unreached += "\n" + row.key + "  " + row.name + "  (Parent " + row.parent + ")";
    }
    // A job row marked deleted while tests still name it (a Master whose rows all read as
    // deleted names every one) would hide them: it goes under the root as well.
    std::string deleted;
    for (const MasterRow& row : source.ReadDeletedJobs()) {
        if (row.key.empty() || placedKeys.count(row.key) != 0 || !source.JobHasTests(row.key)) continue;
        placedKeys.insert(row.key);
        if (!placeUnderRoot(row)) {
            program.Errors().Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
            return 1;
        }
        deleted += "\n" + row.key + "  " + row.name;
    }
    if (!damage) return 0;
    if (rootMissing) *damage = program.String(ids::kNoRootJob);
    for (const auto& [heading, jobs] :
         {std::pair{ids::kJobsNotUnderRoot, &unreached}, {ids::kDeletedJobsWithTests, &deleted}}) {
        if (!jobs->empty()) *damage += (damage->empty() ? "" : "\n\n") + program.String(heading) + *jobs;
    }
    return 0;
}
