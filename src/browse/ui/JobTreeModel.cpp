/*
 * Shows the tree state's nodes to Qt without copying them: each index carries its JobNode pointer,
 * and an index's parent and row are found from the node itself. For its whole life the model is
 * one of the state's observers, and it turns the state's insert, remove, change and current-job
 * notices into Qt's begin/end brackets and dataChanged signals. It also keeps state of its own for
 * drawing: the current node for the bold font, the set of expanded nodes for the mark's direction,
 * and the two fonts.
 */
#include "browse/ui/JobTreeModel.h"

#include "browse/ui/JobPictures.h"

CJobTreeModel::CJobTreeModel(CJobTreeState& state, QObject* parent)
    : QAbstractItemModel(parent), m_state(state), m_current(state.GetCurrentNode())
{
    m_state.AddObserver(this);
}

// Leaving the observers here stops the state from telling a model that is gone.
CJobTreeModel::~CJobTreeModel() { m_state.RemoveObserver(this); }

const std::vector<std::unique_ptr<JobNode>>& CJobTreeModel::Children(const JobNode* parent) const
{
    // A null parent is Qt's invisible root, whose children are the top-level jobs.
    return parent ? parent->children : m_state.Nodes().TopLevel();
}

QModelIndex CJobTreeModel::IndexOf(const JobNode* node) const
{
    if (!node) return {};
    const int row = node->Row(m_state.Nodes().TopLevel());
    // A negative row from JobNode::Row gives an invalid index; NodeOf later hands the pointer back
    // as a non-const node.
    return row < 0 ? QModelIndex{} : createIndex(row, 0, const_cast<JobNode*>(node));
}

JobNode* CJobTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<JobNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CJobTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& children = Children(NodeOf(parent));
    // Only column 0 exists, and a row outside the parent's children gives an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(children.size())) return {};
    return createIndex(row, 0, children[static_cast<std::size_t>(row)].get());
}

QModelIndex CJobTreeModel::parent(const QModelIndex& child) const
{
    const JobNode* node = NodeOf(child);
    // A top-level node has no parent, so IndexOf(nullptr) gives the invalid root index.
    return node ? IndexOf(node->parent) : QModelIndex{};
}

int CJobTreeModel::rowCount(const QModelIndex& parent) const
{
    // As Qt expects, only column-0 items have children.
    if (parent.column() > 0) return 0;
    return static_cast<int>(Children(NodeOf(parent)).size());
}

int CJobTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CJobTreeModel::data(const QModelIndex& index, int role) const
{
    const JobNode* node = NodeOf(index);
    if (!node) return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(node->text);
    // The mark's direction comes from the model's own expanded set, which the view keeps up to
    // date through SetExpanded.
    case Qt::DecorationRole: return JobNodeIcon(node->picture, node->mark, m_expanded.contains(node));
    case Qt::FontRole: return node == m_current ? m_bold : m_normal;
    case KeyRole: return QString::fromStdString(node->key);
    default: return {};
    }
}

void CJobTreeModel::CurrentChanged(JobNode* node)
{
    const JobNode* old = m_current;
    m_current = node;
    // Both jobs are redrawn: moving from job A to job B drops A's bold and sets B's. A null or
    // unplaced node gives an invalid index and is skipped.
    for (const JobNode* n : {old, static_cast<const JobNode*>(node)}) {
        const QModelIndex index = IndexOf(n);
        if (index.isValid()) emit dataChanged(index, index, {Qt::FontRole});
    }
}

void CJobTreeModel::SetExpanded(const JobNode* node, bool expanded)
{
    // Inserting a node that is already there, or erasing one that is not, changes nothing.
    if (expanded)
        m_expanded.insert(node);
    else
        m_expanded.erase(node);
    const QModelIndex index = IndexOf(node);
    if (index.isValid()) emit dataChanged(index, index, {Qt::DecorationRole});
}

void CJobTreeModel::SetFonts(const QFont& normal, const QFont& bold)
{
    // A layout change, not a reset: a reset would drop the view's current row, selection and
    // open branches, which the state still holds.
    emit layoutAboutToBeChanged();
    m_normal = normal;
    m_bold = bold;
    emit layoutChanged();
}

void CJobTreeModel::BeginInsert(JobNode* parent, int first, int last)
{
    // A null parent inserts top-level rows under the root.
    beginInsertRows(IndexOf(parent), first, last);
}

void CJobTreeModel::EndInsert() { endInsertRows(); }

void CJobTreeModel::BeginRemove(JobNode* parent, int first, int last)
{
    beginRemoveRows(IndexOf(parent), first, last);
    // Forget removed nodes before their memory can be reused by new ones.
    const auto& children = Children(parent);
    // Reads rows first..last from the state's children, so the state must announce a removal
    // before it takes the nodes away.
    for (int row = first; row <= last; ++row) Forget(children[static_cast<std::size_t>(row)].get());
}

void CJobTreeModel::Forget(const JobNode* node)
{
    // A removed current job leaves no node bold. The recursion covers the descendants too:
    // removing a job with two subjobs takes all three out of the expanded set.
    if (node == m_current) m_current = nullptr;
    m_expanded.erase(node);
    for (const auto& child : node->children) Forget(child.get());
}

void CJobTreeModel::EndRemove() { endRemoveRows(); }

void CJobTreeModel::NodeChanged(JobNode* node)
{
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
}

Qt::ItemFlags CJobTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}
