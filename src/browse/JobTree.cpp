/*
 * Keeps the job tree as owned nodes below a list of top-level nodes. Each change of shape is
 * bracketed by Begin and End calls to the observer, and each change of text, picture or mark is
 * followed by NodeChanged, so a view stays in step. The wastebasket pointer is set when a node
 * with the wastebasket flag is inserted, and cleared when its branch is removed or the tree is
 * cleared. Searches and the order walk are static and use only the nodes.
 */
#include "browse/JobTree.h"

#include <algorithm>

#include "seams/IJobTreeState.h"

int JobNode::Row(const std::vector<std::unique_ptr<JobNode>>& topLevel) const
{
    // A node without a parent is looked up in the top-level list the caller passes; -1 when it is
    // not found there.
    const auto& siblings = parent ? parent->children : topLevel;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

std::vector<std::unique_ptr<JobNode>>& CJobTree::SiblingsOf(JobNode* parent)
{
    return parent ? parent->children : m_topLevel;
}

int CJobTree::InsertBatch(std::vector<JobNode*>& out, const std::vector<NewJobNode>& entries, JobNode* parent)
{
    out.clear();
    // Refused before the observer hears anything: an empty batch, or more than one node at the top
    // level.
    if (entries.empty() || (!parent && entries.size() != 1)) return 1;
    auto& siblings = SiblingsOf(parent);
    // Entries are appended, so with 3 existing children and 2 entries the observer is told rows 3
    // to 4.
    const int first = static_cast<int>(siblings.size());
    if (m_observer) m_observer->BeginInsert(parent, first, first + static_cast<int>(entries.size()) - 1);
    for (const NewJobNode& entry : entries) {
        auto node = std::make_unique<JobNode>();
        node->key = entry.key;
        node->text = entry.name;
        node->picture = PictureForFlags(entry.flags);
        // A top-level node never takes the has-children mark here, whatever its flags.
        if (parent && (entry.flags & node_flags::kHasChildren)) node->mark = JobMark::HasChildren;
        node->parent = parent;
        if (entry.flags & node_flags::kWastebasket) m_wastebasket = node.get();
        out.push_back(node.get());
        siblings.push_back(std::move(node));
    }
    if (m_observer) m_observer->EndInsert();
    // The parent's mark changes only after EndInsert, so its NodeChanged follows the finished
    // insert.
    if (parent) SetMark(parent, JobMark::HasChildren);
    return 0;
}

void CJobTree::Remove(JobNode* node)
{
    if (!node) return;
    // m_wastebasket is cleared before the erase frees the branch, so it cannot point at a freed
    // node.
    if (IsInWastebasket(node)) {
        // The wastebasket node goes with its subtree only when it lies inside the removed one.
        for (const JobNode* n = m_wastebasket; n; n = n->parent)
            if (n == node) { m_wastebasket = nullptr; break; }
    }
    JobNode* parent = node->parent;
    auto& siblings = SiblingsOf(parent);
    const int row = node->Row(m_topLevel);
    // A node that is not found among its siblings leaves the tree and the observer untouched.
    if (row < 0) return;
    if (m_observer) m_observer->BeginRemove(parent, row, row);
    siblings.erase(siblings.begin() + row);
    if (m_observer) m_observer->EndRemove();
}

void CJobTree::Clear()
{
    if (m_topLevel.empty()) return;
    if (m_observer) m_observer->BeginRemove(nullptr, 0, static_cast<int>(m_topLevel.size()) - 1);
    m_topLevel.clear();
    m_wastebasket = nullptr;
    if (m_observer) m_observer->EndRemove();
}

void CJobTree::SetText(JobNode* node, const std::string& text)
{
    if (!node) return;
    node->text = text;
    if (m_observer) m_observer->NodeChanged(node);
}

void CJobTree::SetPicture(JobNode* node, JobPicture picture)
{
    if (!node) return;
    node->picture = picture;
    if (m_observer) m_observer->NodeChanged(node);
}

void CJobTree::SetMark(JobNode* node, JobMark mark)
{
    if (!node) return;
    node->mark = mark;
    if (m_observer) m_observer->NodeChanged(node);
}

bool CJobTree::IsInWastebasket(const JobNode* node) const
{
    const JobNode* root = Root();
    // Walks up through the parents and stops at the root, so a node outside the wastebasket's
    // branch gives false.
    for (const JobNode* n = node; n; n = n->parent) {
        if (n == m_wastebasket) return true;
        if (n == root) return false;
    }
    return false;
}

JobNode* CJobTree::NextInOrder(const JobNode* node)
{
    if (!node) return nullptr;
    if (!node->children.empty()) return node->children.front().get();
    // A node without children climbs until an ancestor has a next sibling: the last child of a
    // last child yields its grandparent's next sibling.
    for (const JobNode* n = node; n->parent; n = n->parent) {
        const auto& siblings = n->parent->children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto& s) { return s.get() == n; });
        if (it != siblings.end() && ++it != siblings.end()) return it->get();
    }
    return nullptr;  // top-level siblings are the caller's to walk
}

JobNode* CJobTree::FindByKey(JobNode* start, const std::string& key)
{
    if (!start) return nullptr;
    if (start->key == key) return start;
    for (const auto& child : start->children)
        if (JobNode* found = FindByKey(child.get(), key)) return found;
    return nullptr;
}

JobPicture CJobTree::PictureForFlags(int flags)
{
    const bool tests = flags & node_flags::kHasTests;
    // The wastebasket flag picks the family of pictures, and the has-tests flag picks full or
    // empty within it.
    if (flags & node_flags::kWastebasket)
        return tests ? JobPicture::WastebasketWithTests : JobPicture::WastebasketWithoutTests;
    return tests ? JobPicture::JobWithTests : JobPicture::JobWithoutTests;
}

JobPicture CJobTree::PictureForTests(bool wastebasketJob, int hasTests)
{
    if (wastebasketJob) return hasTests != 0 ? JobPicture::WastebasketWithTests : JobPicture::WastebasketWithoutTests;
    return hasTests == 1 ? JobPicture::JobWithTests : JobPicture::JobWithoutTests;
}
