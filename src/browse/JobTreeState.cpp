/*
 * Owns the job tree and stands as its only observer, so each insertion, removal and change reaches
 * this state's observers through it, after a removal has moved the current and upload node off the
 * leaving rows. Rebuild empties and refills the tree with BuildJobTree and then picks a current
 * node. Every change of the tree's shape is followed by HandWastebasket, which keeps the
 * document's wastebasket policy on the tree's wastebasket node. Selection counts and name searches
 * walk the whole tree in order from the root with CJobTree::NextInOrder.
 */
#include "browse/JobTreeState.h"

#include <algorithm>

#include "browse/JobNameMatch.h"
#include "browse/JobTreeBuilder.h"
#include "browse/JobWindowDocument.h"
#include "core/StatusBarText.h"
#include "database/ProgramServices.h"
#include "database/Wastebasket.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {

// The ancestor of `node` (or the node itself) whose parent is `parent`; nullptr when the node
// does not lie below `parent` (nullptr: the top level).
JobNode* AncestorUnder(JobNode* node, const JobNode* parent)
{
    // Climbs the parent links. For C under B under A, with `parent` A, the answer is B, the row
    // that A's removal counts. With `parent` nullptr the answer is C's top-level ancestor.
    for (JobNode* n = node; n; n = n->parent)
        if (n->parent == parent) return n;
    return nullptr;
}

}  // namespace

CJobTreeState::CJobTreeState(IProgramServices& program, IJobWindowDocument& doc) : m_program(program), m_doc(doc)
{
    // Every removal then passes through BeginRemove here before any view hears of it.
    m_tree.SetObserver(this);
}

CJobTreeState::~CJobTreeState()
{
    CWastebasket& policy = m_doc.Wastebasket();
    // The policy's node is cleared only while it is still this tree's wastebasket. The observer
    // link is dropped because m_tree is destroyed after this body.
    if (policy.m_hWastebasketNode == HandleOf(m_tree.Wastebasket())) policy.m_hWastebasketNode = nullptr;
    m_tree.SetObserver(nullptr);
}

void CJobTreeState::AddObserver(IJobTreeStateObserver* observer) { m_observers.push_back(observer); }

void CJobTreeState::RemoveObserver(IJobTreeStateObserver* observer) { std::erase(m_observers, observer); }

template <typename Notice>
void CJobTreeState::Tell(Notice notice)
{
    // A copy: an observer may leave while it is told.
    const std::vector<IJobTreeStateObserver*> observers = m_observers;
    for (IJobTreeStateObserver* o : observers) notice(*o);
}

template <typename Notice>
void CJobTreeState::TellInReverse(Notice notice)
{
    const std::vector<IJobTreeStateObserver*> observers = m_observers;
    // The first observer told of a beginning is the last told of its end, so each observer's
    // brackets nest inside the ones told before.
    for (auto it = observers.rbegin(); it != observers.rend(); ++it) notice(**it);
}

void CJobTreeState::HandWastebasket() { m_doc.Wastebasket().m_hWastebasketNode = HandleOf(m_tree.Wastebasket()); }

void CJobTreeState::BeginInsert(JobNode* parent, int first, int last)
{
    Tell([&](IJobTreeStateObserver& o) { o.BeginInsert(parent, first, last); });
}

void CJobTreeState::EndInsert()
{
    TellInReverse([](IJobTreeStateObserver& o) { o.EndInsert(); });
}

void CJobTreeState::BeginRemove(JobNode* parent, int first, int last)
{
    const auto& siblings = parent ? parent->children : m_tree.TopLevel();
    auto removed = [&](JobNode* node) {
        const JobNode* top = AncestorUnder(node, parent);
        // A node outside `parent`'s branch gets -1, which no removed range contains. For example,
        // with rows 2..3 of A removed, a grandchild under A's row-3 child is removed.
        const int row = top ? top->Row(m_tree.TopLevel()) : -1;
        return row >= first && row <= last;
    };
    // The current node passes to the sibling above the removed rows, else to the one below,
    // else to none, as a tree view moves its focus.
    if (m_current && removed(m_current)) {
        JobNode* next = nullptr;
        // With five siblings: rows 2..4 removed gives row 1, rows 0..1 removed gives row 2, and
        // rows 0..4 removed gives none.
        if (first > 0)
            next = siblings[static_cast<std::size_t>(first - 1)].get();
        else if (static_cast<std::size_t>(last) + 1 < siblings.size())
            next = siblings[static_cast<std::size_t>(last) + 1].get();
        SetCurrentNode(next);
    }
    // The upload node gets no replacement; it simply becomes none.
    if (m_upload && removed(m_upload)) m_upload = nullptr;
    Tell([&](IJobTreeStateObserver& o) { o.BeginRemove(parent, first, last); });
}

void CJobTreeState::EndRemove()
{
    TellInReverse([](IJobTreeStateObserver& o) { o.EndRemove(); });
}

void CJobTreeState::NodeChanged(JobNode* node)
{
    Tell([&](IJobTreeStateObserver& o) { o.NodeChanged(node); });
}

int CJobTreeState::ClearTree()
{
    // The key is taken before Clear, whose removal notices may pass the current node away.
    if (m_current) m_keepKey = m_current->key;
    m_tree.Clear();
    HandWastebasket();
    return 1;
}

int CJobTreeState::Rebuild()
{
    Tell([](IJobTreeStateObserver& o) { o.BuildStarted(); });
    // A key saved by ClearTree wins over the current node and is used only once: it is emptied so
    // that a later rebuild uses the current node again.
    std::string keep = m_keepKey;
    m_keepKey.clear();
    if (keep.empty() && m_current) keep = m_current->key;
    int result = 0;
    std::string damage;
    {
        // The status object lives only through the build, and is gone before any message is told.
        CStatusBarText status(ids::kTreeBuilding, m_program.MainFrame());
        // The build replaces every node, so the old upload node cannot stay.
        m_upload = nullptr;
        result = BuildJobTree(m_program, m_doc, m_tree, &damage);
        HandWastebasket();
    }
    // A damaged Master table is told once, not at every rebuild while it stays so.
    if (!damage.empty() && damage != m_toldTreeDamage)
        m_program.Errors().Tell(mb::kIconExclamation, damage, ids::kTreeBuildFailed, "Master.dbf");
    // When damage "X" is told, a rebuild with "X" again stays silent. A whole tree stores "", so a
    // later "X" is told anew.
    m_toldTreeDamage = damage;
    // The job current before stays current; a new window takes the one that was current when
    // the last window closed.
    JobNode* node = keep.empty() ? nullptr : FindNodeByKey(keep);
    // If neither the kept key nor the last job is found, the root is used; that is nullptr for an
    // empty tree.
    if (!node) node = FindLastJob();
    if (!node) node = GetRootNode();
    SetCurrentNode(node);
    Tell([](IJobTreeStateObserver& o) { o.BuildFinished(); });
    return result;
}

JobNode* CJobTreeState::FindLastJob() const
{
    // By its key first: jobs of one name (one of them in the wastebasket, say) are told apart.
    // The name must still be its own, so that a key remembered from another database does not
    // pick an unrelated job there.
    const JobChoice last = m_doc.GetLastJob();
    JobNode* node = last.key.empty() ? nullptr : FindNodeByKey(last.key);
    // If the key finds a node whose name differs, the key is ignored and the first node in tree
    // order whose name begins with the remembered name is taken, with matchCase false.
    if (node && node->text == last.name) return node;
    return FindNodeByText(nullptr, last.name, false);
}

JobNode* CJobTreeState::InsertNode(const std::string& key, const std::string& name, int flags, JobNode* parent)
{
    std::vector<JobNode*> made;
    // This is a one-entry batch; any nonzero answer means the node was refused and nothing is
    // returned.
    if (m_tree.InsertBatch(made, {{key, name, flags}}, parent) != 0) return nullptr;
    // The new node may carry the wastebasket flag.
    HandWastebasket();
    return made.front();
}

void CJobTreeState::DeleteNode(JobNode* node)
{
    m_tree.Remove(node);
    HandWastebasket();
}

int CJobTreeState::MoveSubtree(JobNode*& moved, JobNode* node, JobNode* newParent, bool reparent)
{
    moved = nullptr;
    if (!node || !newParent) return 1;
    // A job moved below itself would copy itself forever.
    for (const JobNode* p = newParent; p; p = p->parent)
        if (p == node) return 1;
    // The table first: a refused move leaves the tree as it is, so both still agree.
    if (reparent && m_doc.MoveJob(node->key, newParent->key) != 0) return 1;
    // Without `reparent`, a partial copy stays and 1 is answered. With it, the table has already
    // moved.
    if (CopySubtree(moved, node, newParent)) return 0;
    if (!reparent) return 1;
    // The row has moved but the tree could not follow: the tree shows the table again.
    moved = nullptr;
    Rebuild();
    return kMoveRebuilt;
}

bool CJobTreeState::CopySubtree(JobNode*& copy, JobNode* node, JobNode* newParent)
{
    // Only the children mark and the tests picture are turned back into insertion flags for the
    // copy.
    int flags = node->mark == JobMark::HasChildren ? node_flags::kHasChildren : 0;
    if (node->picture == JobPicture::JobWithTests) flags |= node_flags::kHasTests;
    copy = InsertNode(node->key, node->text, flags, newParent);
    if (!copy) return false;
    bool whole = true;
    for (const auto& child : node->children) {
        SelectNode(child.get(), false);
        JobNode* childCopy = nullptr;
        // A failed child does not stop its siblings from being copied; only the answer records the
        // failure.
        if (!CopySubtree(childCopy, child.get(), copy)) whole = false;
    }
    // This is told after the node's children, once for each inserted node. A branch A with
    // children B and C asks for three reveals: two for A's copy and one for the target.
    Tell([&](IJobTreeStateObserver& o) { o.RevealRequested(newParent); });
    return whole;
}

void CJobTreeState::SetNodeText(JobNode* node, const std::string& text) { m_tree.SetText(node, text); }

void CJobTreeState::MarkNode(JobNode* node, int hasChildren)
{
    // Any value other than 1 (2, say) gives the no-children mark.
    m_tree.SetMark(node, hasChildren == 1 ? JobMark::HasChildren : JobMark::NoChildren);
}

void CJobTreeState::MarkCurrentNode(int hasChildren)
{
    // The wastebasket job keeps its mark, and nothing happens without a current node.
    if (!m_current || m_doc.GetJobType(m_current->key) == "T") return;
    MarkNode(m_current, hasChildren);
}

void CJobTreeState::UpdateNodePicture(JobNode* node, int hasTests)
{
    if (!node) return;
    const bool wastebasket = m_doc.GetJobType(node->key) == "T";
    m_tree.SetPicture(node, CJobTree::PictureForTests(wastebasket, hasTests));
}

void CJobTreeState::UpdateCurrentNodePicture(int hasTests) { UpdateNodePicture(m_current, hasTests); }

void CJobTreeState::SetCurrentNode(JobNode* node)
{
    // Setting the same node again tells nothing.
    if (node == m_current) return;
    m_current = node;
    Tell([&](IJobTreeStateObserver& o) { o.CurrentChanged(node); });
}

void CJobTreeState::SelectNode(JobNode* node, bool select)
{
    // A null node, or a selection that does not change, tells nothing.
    if (!node || node->selected == select) return;
    node->selected = select;
    Tell([&](IJobTreeStateObserver& o) { o.SelectionChanged(node); });
}

void CJobTreeState::SelectAll(bool select)
{
    for (JobNode* n = GetRootNode(); n; n = CJobTree::NextInOrder(n)) SelectNode(n, select);
}

int CJobTreeState::GetSelectedCount() const
{
    int count = 0;
    // Each call walks the whole tree.
    for (const JobNode* n = GetRootNode(); n; n = CJobTree::NextInOrder(n)) count += n->selected ? 1 : 0;
    return count;
}

JobNode* CJobTreeState::GetFirstSelected() const
{
    for (JobNode* n = GetRootNode(); n; n = CJobTree::NextInOrder(n))
        if (n->selected) return n;
    return nullptr;
}

JobNode* CJobTreeState::GetNextSelected(const JobNode* after) const
{
    if (!after) return nullptr;
    // Searching starts after `after`, so feeding back each answer lists every selected node once,
    // in tree order.
    for (JobNode* n = CJobTree::NextInOrder(after); n; n = CJobTree::NextInOrder(n))
        if (n->selected) return n;
    return nullptr;
}

void CJobTreeState::DeselectSubtree(JobNode* node)
{
    if (!node) return;
    // `node` itself keeps its selection; the recursion reaches every depth.
    for (const auto& child : node->children) {
        SelectNode(child.get(), false);
        DeselectSubtree(child.get());
    }
}

JobNode* CJobTreeState::FindNodeByKey(const std::string& key, JobNode* start) const
{
    return CJobTree::FindByKey(start ? start : GetRootNode(), key);
}

JobNode* CJobTreeState::FindNodeByText(JobNode* start, const std::string& text, bool matchCase,
                                   const std::function<bool(const JobNode*)>& eligible) const
{
    for (JobNode* n = start ? start : GetRootNode(); n; n = CJobTree::NextInOrder(n)) {
        // A rejected node is skipped, but the walk goes on past it.
        if (eligible && !eligible(n)) continue;
        if (JobNameBeginsWith(n->text, text, matchCase)) return n;
    }
    return nullptr;
}

bool CJobTreeState::NodeJobHasTests(const JobNode* node) const
{
    // An empty key answers false without asking the document.
    return node && !node->key.empty() && m_doc.JobHasTests(node->key);
}

bool CJobTreeState::GetCurrentJobKey(std::string& key) const
{
    // This is also false for a current node whose key is empty.
    key = m_current ? m_current->key : std::string();
    return !key.empty();
}

bool CJobTreeState::IsCurrentInWastebasket() const { return m_current && IsInWastebasket(m_current); }

bool CJobTreeState::InsertJob(const std::string& parentKey, const std::string& key, const std::string& name, int flags)
{
    JobNode* parent = FindNodeByKey(parentKey);
    // The parent must already be in the tree; otherwise nothing is inserted.
    JobNode* node = parent ? InsertNode(key, name, flags, parent) : nullptr;
    if (!node) return false;
    // Deselecting everything first means the notices for old selections come before
    // CurrentChanged, leaving the new node as the only selected one.
    SelectAll(false);
    SetCurrentNode(node);
    SelectNode(node, true);
    return true;
}

bool CJobTreeState::SelectJob(const std::string& key)
{
    JobNode* node = FindNodeByKey(key);
    if (!node) return false;
    SelectAll(false);
    SetCurrentNode(node);
    SelectNode(node, true);
    return true;
}

void CJobTreeState::SelectUploadNode()
{
    // With no upload node, the current node is left as it is.
    if (m_upload) SetCurrentNode(m_upload);
}

void CJobTreeState::RenameCurrentJob(const std::string& name)
{
    if (m_current) SetNodeText(m_current, name);
}
