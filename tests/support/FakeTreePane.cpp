/*
 * Keeps a job tree in memory as nodes linked to their parent and children, with a list of roots, a
 * current node and an upload node, and answers the tree pane's queries from them. Add builds every
 * node, for inserts and moves alike, and marks the new node's parent as having children. Most
 * lookups and selection walks go through PreOrder, so they meet parents before children and roots
 * in the order they were added.
 */
#include "support/FakeTreePane.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {
std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

TreeNode FakeTreePane::Add(const std::string& key, const std::string& text, TreeNode parent, int flags)
{
    m_store.push_back(Node{});
    Node* n = &m_store.back();
    n->key = key;
    n->text = text;
    n->flags = flags;
    n->parent = N(parent);
    (n->parent ? n->parent->children : m_roots).push_back(n);
    if (n->parent) n->parent->childMark = 1;
    return H(n);
}

// Visits each root in turn and each node before its children, depth first: roots A and B, with C a
// child of A, give A, C, B.
std::vector<FakeTreePane::Node*> FakeTreePane::PreOrder() const
{
    std::vector<Node*> out;
    std::function<void(Node*)> walk = [&](Node* n) {
        out.push_back(n);
        for (Node* c : n->children) walk(c);
    };
    for (Node* r : m_roots) walk(r);
    return out;
}

std::string FakeTreePane::Dump() const
{
    std::string out;
    std::function<void(Node*, int)> walk = [&](Node* n, int depth) {
        // One line per node, indented two spaces per level, then its markers: a current, selected
        // child of a root reads "  Pumps [12] * +sel".
        out += std::string(depth * 2, ' ') + n->text + " [" + n->key + "]";
        if (n == m_current) out += " *";
        if (n->selected) out += " +sel";
        if (n->hasTests) out += " tests";
        if (n->childMark) out += " kids";
        out += "\n";
        for (Node* c : n->children) walk(c, depth + 1);
    };
    for (Node* r : m_roots) walk(r, 0);
    return out;
}

bool FakeTreePane::GetCurrentNode(TreeNode& node) const
{
    node = H(m_current);
    return m_current != nullptr;
}

// Unlike the name below, a current node with an empty key still answers false.
bool FakeTreePane::GetCurrentJobKey(std::string& key) const
{
    key = m_current ? m_current->key : std::string();
    return !key.empty();
}

bool FakeTreePane::GetCurrentJobName(std::string& name) const
{
    name = m_current ? m_current->text : std::string();
    return m_current != nullptr;
}

std::string FakeTreePane::GetNodeKey(TreeNode node) const { return node ? N(node)->key : std::string(); }
std::string FakeTreePane::GetNodeText(TreeNode node) const { return node ? N(node)->text : std::string(); }

void FakeTreePane::SelectUploadNode()
{
    if (m_upload) m_current = m_upload;
}

// Searches start and its descendants when start is given, else the whole tree, both in pre-order;
// the first match wins. Each text is padded with spaces to 32 characters and the wanted text must
// be its prefix, so "Job " matches "Job"; without matchCase both are upper-cased.
bool FakeTreePane::FindNodeByText(TreeNode& found, TreeNode start, const std::string& text, bool matchCase,
                                  bool) const
{
    std::vector<Node*> order;
    if (start) {
        std::function<void(Node*)> walk = [&](Node* n) {
            order.push_back(n);
            for (Node* c : n->children) walk(c);
        };
        walk(N(start));
    } else {
        order = PreOrder();
    }
    const std::string want = matchCase ? text : Upper(text);
    for (Node* n : order) {
        std::string shown = n->text;
        if (shown.size() < 32) shown.resize(32, ' ');
        if (!matchCase) shown = Upper(shown);
        if (shown.compare(0, want.size(), want) == 0) {
            found = H(n);
            return true;
        }
    }
    return false;
}

bool FakeTreePane::FindNodeByKey(TreeNode& found, const std::string& key) const
{
    for (Node* n : PreOrder()) {
        if (n->key == key) {
            found = H(n);
            return true;
        }
    }
    return false;
}

TreeNode FakeTreePane::InsertNode(const std::string& key, const std::string& name, int pictureFlags, TreeNode parent)
{
    return Add(key, name, parent, pictureFlags);
}

bool FakeTreePane::DeleteNode(TreeNode node)
{
    DeleteTreeNode(node);
    return true;
}

// Detaching the node from its siblings takes its whole subtree out of every walk. The current and
// upload nodes are cleared when this node is one of them or an ancestor of one, found by walking
// up their parents.
void FakeTreePane::DeleteTreeNode(TreeNode node)
{
    Node* n = N(node);
    if (!n) return;
    auto& siblings = n->parent ? n->parent->children : m_roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), n), siblings.end());
    std::function<bool(Node*)> holds = [&](Node* x) {
        for (Node* p = x; p; p = p->parent)
            if (p == n) return true;
        return false;
    };
    if (m_current && holds(m_current)) m_current = nullptr;
    if (m_upload && holds(m_upload)) m_upload = nullptr;
}

// Adds a copy of the node's key, text and flags under target; its children are not copied and the
// node stays where it was. Always returns 0.
int FakeTreePane::MoveSubtree(TreeNode& moved, TreeNode node, TreeNode target, bool)
{
    moved = Add(N(node)->key, N(node)->text, target, N(node)->flags);
    return 0;
}

void FakeTreePane::RenameCurrentNode(const std::string& name)
{
    if (m_current) m_current->text = name;
}

// Counts the call and forgets every root and both tracked nodes; always returns 1.
int FakeTreePane::ClearTree()
{
    ++clearCalls;
    m_roots.clear();
    m_current = m_upload = nullptr;
    return 1;
}

void FakeTreePane::SelectAll(bool select)
{
    for (Node* n : PreOrder()) n->selected = select;
}

void FakeTreePane::SelectNode(TreeNode node, bool select)
{
    if (node) N(node)->selected = select;
}

int FakeTreePane::GetSelectedCount() const
{
    auto all = PreOrder();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](Node* n) { return n->selected; }));
}

TreeNode FakeTreePane::GetFirstSelected() const { return GetNextSelected(nullptr); }

// Scans the pre-order for the first selected node after `after`, or from the start when it is
// null. An `after` no longer in the tree leaves the iterator at the end, so the answer is null.
TreeNode FakeTreePane::GetNextSelected(TreeNode after) const
{
    auto all = PreOrder();
    auto it = after ? std::find(all.begin(), all.end(), N(after)) : all.begin();
    if (after && it != all.end()) ++it;
    for (; it != all.end(); ++it)
        if ((*it)->selected) return H(*it);
    return nullptr;
}

// Clears the selection of the descendants only; the node keeps its own.
void FakeTreePane::DeselectSubtree(TreeNode node)
{
    std::function<void(Node*)> walk = [&](Node* n) {
        for (Node* c : n->children) {
            c->selected = false;
            walk(c);
        }
    };
    if (node) walk(N(node));
}

// Any nonzero value sets the mark here, while MarkCurrentNode below sets it only for exactly 1 and
// never changes a wastebasket node.
void FakeTreePane::MarkNode(TreeNode node, int hasChildren)
{
    if (node) N(node)->childMark = hasChildren ? 1 : 0;
}

void FakeTreePane::MarkCurrentNode(int hasChildren)
{
    if (m_current && !(m_current->flags & node_flags::kWastebasket)) m_current->childMark = hasChildren == 1 ? 1 : 0;
}

void FakeTreePane::UpdateNodePicture(TreeNode node, bool hasTests)
{
    if (node) N(node)->hasTests = hasTests;
}

void FakeTreePane::UpdateCurrentNodePicture(bool hasTests)
{
    if (m_current) m_current->hasTests = hasTests;
}

void FakeTreePane::UpdateJobPictureByKey(const std::string& key, bool hasTests)
{
    TreeNode n = nullptr;
    if (FindNodeByKey(n, key)) N(n)->hasTests = hasTests;
}

void FakeTreePane::ExpandRoot()
{
    if (!m_roots.empty()) m_roots.front()->expanded = true;
}

void FakeTreePane::ExpandNode(TreeNode node, bool expand)
{
    if (node) N(node)->expanded = expand;
}

void FakeTreePane::ExpandCurrentNode(bool expand)
{
    if (m_current) m_current->expanded = expand;
}

bool FakeTreePane::IsInWastebasket(TreeNode node) const
{
    for (Node* n = N(node); n; n = n->parent)
        if (n->flags & node_flags::kWastebasket) return true;
    return false;
}

TreeNode FakeTreePane::GetRootNode() const { return m_roots.empty() ? nullptr : H(m_roots.front()); }
int FakeTreePane::GetChildCount(TreeNode node) const { return node ? static_cast<int>(N(node)->children.size()) : 0; }

TreeNode FakeTreePane::GetFirstChild(TreeNode node) const
{
    return node && !N(node)->children.empty() ? H(N(node)->children.front()) : nullptr;
}

// Finds the node among its parent's children, or among the roots, and returns the one after it;
// the last sibling gives null.
TreeNode FakeTreePane::GetNextSibling(TreeNode node) const
{
    if (!node) return nullptr;
    const auto& siblings = N(node)->parent ? N(node)->parent->children : m_roots;
    auto it = std::find(siblings.begin(), siblings.end(), N(node));
    return it != siblings.end() && it + 1 != siblings.end() ? H(*(it + 1)) : nullptr;
}

TreeNode FakeTreePane::GetParentNode(TreeNode node) const { return node ? H(N(node)->parent) : nullptr; }
