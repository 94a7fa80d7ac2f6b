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

// Places the jobs of the Master table below the root node, each once: below its parent, or
// below the root where the walk from the root cannot reach it. Each step is false when the
// tree refused a node.
class CTreeFiller {
public:
    CTreeFiller(IProgramServices& program, IJobRowSource& source, CJobTree& tree, JobNode* root)
        : m_program(program), m_source(source), m_tree(tree), m_root(root), m_placed{root->key}
    {
    }

    // Depth-first with an explicit stack: a deep chain of jobs cannot exhaust the call stack.
    bool PlaceBelow(JobNode* top)
    {
        std::vector<JobNode*> pending{top};
        while (!pending.empty()) {
            JobNode* parent = pending.back();
            pending.pop_back();
            std::vector<NewJobNode> batch;
            for (const MasterRow& row : m_source.ReadChildJobs(parent->key)) {
                if (row.key.empty()) continue;
                if (!m_placed.insert(row.key).second) {
                    m_program.Errors().Add(ids::kTreeBuildFailed, "%s %d: %s loops back", kTag, __LINE__, row.key.c_str());
                    continue;
                }
                batch.push_back({row.key, row.name, ChildFlags(m_source, row)});
            }
            if (batch.empty()) continue;
            std::vector<JobNode*> children;
            if (m_tree.InsertBatch(children, batch, parent) != 0) return false;
            // Reversed onto the stack so that jobs are walked in their table order.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        return true;
    }

    // A job the walk from the root did not reach (its Parent names no job, or parents that
    // form a loop) would hide its tests: it goes under the root, with its own jobs below it,
    // and is listed in `listed`.
    bool PlaceUnreached(std::string& listed)
    {
        for (const MasterRow& row : m_source.ReadAllJobs()) {
            if (row.key.empty() || !m_placed.insert(row.key).second) continue;
            if (!PlaceUnderRoot(row)) return false;
            listed += "\n" + row.key + "  " + row.name + "  (Parent " + row.parent + ")";
        }
        return true;
    }

    // A job row marked deleted while tests still name it (a Master whose rows all read as
    // deleted names every one) would hide them: it goes under the root as well.
    bool PlaceDeletedWithTests(std::string& listed)
    {
        for (const MasterRow& row : m_source.ReadDeletedJobs()) {
            if (row.key.empty() || m_placed.count(row.key) != 0 || !m_source.JobHasTests(row.key)) continue;
            m_placed.insert(row.key);
            if (!PlaceUnderRoot(row)) return false;
            listed += "\n" + row.key + "  " + row.name;
        }
        return true;
    }

private:
    bool PlaceUnderRoot(const MasterRow& row)
    {
        std::vector<JobNode*> made;
        return m_tree.InsertBatch(made, {{row.key, row.name, ChildFlags(m_source, row)}}, m_root) == 0 &&
               PlaceBelow(made.front());
    }

    IProgramServices& m_program;
    IJobRowSource& m_source;
    CJobTree& m_tree;
    JobNode* m_root;
    std::set<std::string> m_placed;  // the keys of the jobs placed
};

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
    if (source.MasterRowCount() == 1 && !rootMissing) return 0;

    CTreeFiller filler(program, source, tree, placed.front());
    std::string unreached, deleted;
    if (!filler.PlaceBelow(placed.front()) || !filler.PlaceUnreached(unreached) ||
        !filler.PlaceDeletedWithTests(deleted)) {
        program.Errors().Add(ids::kTreeBuildFailed, "%s %d", kTag, __LINE__);
        return 1;
    }
    if (!damage) return 0;
    if (rootMissing) *damage = program.String(ids::kNoRootJob);
    for (const auto& [heading, jobs] :
         {std::pair{ids::kJobsNotUnderRoot, &unreached}, {ids::kDeletedJobsWithTests, &deleted}}) {
        if (!jobs->empty()) *damage += (damage->empty() ? "" : "\n\n") + program.String(heading) + *jobs;
    }
    return 0;
}
