/*
 * Builds the job picker's tree by a depth-first walk of the Master table along Parent links from
 * the root row. It marks each job that has a test and records the job to preselect. CWalk holds
 * the two tables, the wanted preselection and the output for the whole walk.
 */
#include "core/JobPickerTree.h"

#include <algorithm>
#include <set>
#include <strings.h>

#include "database/Master.h"
#include "database/TableWalk.h"
#include "database/Tests.h"

namespace {
constexpr const char* kRootKey = "0000001";

class CWalk {
public:
    CWalk(UMaster& master, UTests& tests, const std::string& name, const std::string& key, JobPickerTree& out)
        : m_master(master), m_tests(tests), m_name(name), m_key(key), m_out(out)
    {
    }

    // Collects every child of `parent` before walking any of them, so that the walk never
    // depends on where a deeper level left the table.
    void AddChildren(JobPickerNode& parent)
    {
        // A key already expanded gets no children the second time, so a Parent chain that loops
        // ends here. The repeated node itself still shows, with no children.
        if (!m_visited.insert(parent.key).second) return;
        std::vector<JobPickerNode> collected;
        for (CTableWalk child(m_master, m_master.ParentTag(), parent.key); child.Valid(); child.Next()) {
            std::string type;
            m_master.GetString(type, m_master.Field("Type"));
            // A "T" row is neither listed nor walked into, so nothing below it appears.
            if (type == "T") continue;
            JobPickerNode node;
            m_master.GetString(node.key, m_master.Field("KeyNo"));
            m_master.GetString(node.name, m_master.Field("Name"));
            node.hasTests = CTableWalk(m_tests, m_tests.ParentTag(), node.key).Valid();
            collected.push_back(std::move(node));
        }

        for (const JobPickerNode& node : collected) {
            // A given key decides alone, and a name counts only when the key is empty. Deeper
            // levels are checked after this one and overwrite it, so the last match in walk order
            // wins.
            if ((!m_key.empty() && node.key == m_key) || (m_key.empty() && node.name == m_name))
                m_out.preselectKey = node.key;
        }
        for (JobPickerNode& node : collected) AddChildren(node);
        std::stable_sort(collected.begin(), collected.end(), [](const JobPickerNode& a, const JobPickerNode& b) {
            return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
        });
        parent.children = std::move(collected);
    }

private:
    UMaster& m_master;
    UTests& m_tests;
    const std::string& m_name;
    const std::string& m_key;
    JobPickerTree& m_out;
    std::set<std::string> m_visited;
};
}  // namespace

JobPickerTree BuildJobPickerTree(UMaster& master, UTests& tests, const std::string& preselectName,
                                 const std::string& preselectKey)
{
    JobPickerTree out;
    if (!master.FindByKey(kRootKey)) {
        out.result = 1;
        return out;
    }
    JobPickerNode root;
    root.key = kRootKey;
    // Reads the name from the row that FindByKey left current.
    master.GetString(root.name, master.Field("Name"));
    CWalk(master, tests, preselectName, preselectKey, out).AddChildren(root);
    out.roots.push_back(std::move(root));
    return out;
}
