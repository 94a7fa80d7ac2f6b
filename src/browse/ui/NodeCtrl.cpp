#include "browse/ui/NodeCtrl.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include "browse/ui/JobTreeModel.h"

namespace {
constexpr int kMarkClickWidth = 16;  // pixels from the row's left edge: the mark and its margin
}

CNodeCtrl::CNodeCtrl(QWidget* parent) : QTreeView(parent), m_model(new CJobTreeModel(m_nodes, this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(34, 22));
    setUniformRowHeights(true);
    setObjectName("jobTree");
    // The children mark beside each picture shows which jobs hold others; clicking it (or a
    // double click on the job) opens and closes the branch.
    setRootIsDecorated(false);
    setItemsExpandable(true);
    setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_model->SetExpanded(CJobTreeModel::NodeOf(index), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { m_model->SetExpanded(CJobTreeModel::NodeOf(index), false); });
}

void CNodeCtrl::SetFonts(const QFont& normal, const QFont& bold)
{
    setFont(normal);
    m_model->SetFonts(normal, bold);
}

CNodeCtrl::~CNodeCtrl()
{
    // The model goes before the nodes it points at.
    setModel(nullptr);
    delete m_model;
}

QModelIndex CNodeCtrl::IndexOf(TreeNode node) const { return m_model->IndexOf(N(node)); }

TreeNode CNodeCtrl::NodeAt(const QModelIndex& index) const { return H(CJobTreeModel::NodeOf(index)); }

TreeNode CNodeCtrl::GetParentNode(TreeNode node) const { return node ? H(N(node)->parent) : nullptr; }

TreeNode CNodeCtrl::GetFirstChild(TreeNode node) const
{
    if (!node || N(node)->children.empty()) return nullptr;
    return H(N(node)->children.front().get());
}

TreeNode CNodeCtrl::GetNextSibling(TreeNode node) const
{
    if (!node) return nullptr;
    const JobNode* n = N(node);
    const auto& siblings = n->parent ? n->parent->children : m_nodes.TopLevel();
    const int row = n->Row(m_nodes.TopLevel());
    if (row < 0 || row + 1 >= static_cast<int>(siblings.size())) return nullptr;
    return H(siblings[static_cast<std::size_t>(row + 1)].get());
}

int CNodeCtrl::GetChildCount(TreeNode node) const { return node ? static_cast<int>(N(node)->children.size()) : 0; }

std::string CNodeCtrl::GetNodeText(TreeNode node) const { return node ? N(node)->text : std::string(); }

std::string CNodeCtrl::GetNodeData(TreeNode node) const { return node ? N(node)->key : std::string(); }

void CNodeCtrl::SetNodeText(TreeNode node, const std::string& text) { m_nodes.SetText(N(node), text); }

TreeNode CNodeCtrl::GetCurrentNode() const { return NodeAt(currentIndex()); }

void CNodeCtrl::SetCurrentNode(TreeNode node)
{
    selectionModel()->setCurrentIndex(IndexOf(node), QItemSelectionModel::NoUpdate);
}

int CNodeCtrl::GetSelectedCount() const { return static_cast<int>(selectionModel()->selectedIndexes().size()); }

bool CNodeCtrl::IsNodeSelected(TreeNode node) const
{
    return node && selectionModel()->isSelected(IndexOf(node));
}

void CNodeCtrl::SelectNode(TreeNode node, bool select)
{
    if (!node) return;
    selectionModel()->select(IndexOf(node), select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void CNodeCtrl::SelectAll(bool select)
{
    if (!select) {
        selectionModel()->clearSelection();
        return;
    }
    for (JobNode* n = m_nodes.Root(); n; n = CJobTree::NextInOrder(n)) SelectNode(H(n), true);
}

TreeNode CNodeCtrl::GetFirstSelected() const
{
    for (JobNode* n = m_nodes.Root(); n; n = CJobTree::NextInOrder(n))
        if (IsNodeSelected(H(n))) return H(n);
    return nullptr;
}

TreeNode CNodeCtrl::GetNextSelected(TreeNode after) const
{
    if (!after) return nullptr;
    for (JobNode* n = CJobTree::NextInOrder(N(after)); n; n = CJobTree::NextInOrder(n))
        if (IsNodeSelected(H(n))) return H(n);
    return nullptr;
}

void CNodeCtrl::ExpandNode(TreeNode node, bool expand)
{
    if (node) setExpanded(IndexOf(node), expand);
}

void CNodeCtrl::RevealNode(TreeNode node)
{
    if (!node) return;
    for (JobNode* p = N(node)->parent; p; p = p->parent) setExpanded(m_model->IndexOf(p), true);
    scrollTo(IndexOf(node));
}

bool CNodeCtrl::IsNodeHidden(TreeNode node) const
{
    if (!node) return false;
    for (JobNode* p = N(node)->parent; p; p = p->parent)
        if (!isExpanded(m_model->IndexOf(p))) return true;
    return false;
}

int CNodeCtrl::GetItemCount() const
{
    int count = 0;
    for (JobNode* n = m_nodes.Root(); n; n = CJobTree::NextInOrder(n))
        if (!IsNodeHidden(H(n))) ++count;
    return count;
}

void CNodeCtrl::DeleteNode(TreeNode node) { m_nodes.Remove(N(node)); }

void CNodeCtrl::DeleteAllNodes()
{
    selectionModel()->clearSelection();
    m_nodes.Clear();
}

void CNodeCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    m_model->SetCurrent(CJobTreeModel::NodeOf(current));
    OnSelectionChanged();
}

void CNodeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on a job makes it current first, as a left click would.
    const QModelIndex hit = indexAt(event->pos());
    if (hit.isValid() && hit != currentIndex()) {
        m_modifiers = Qt::NoModifier;
        selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect);
    }
    OnRightClick(event->globalPos());
}

void CNodeCtrl::mousePressEvent(QMouseEvent* event)
{
    m_modifiers = event->modifiers();
    const QModelIndex hit = indexAt(event->pos());
    if (hit.isValid() && event->button() == Qt::LeftButton && model()->hasChildren(hit)) {
        // The mark is drawn at the left of the job's decoration.
        const QRect rect = visualRect(hit);
        if (event->pos().x() >= rect.left() && event->pos().x() < rect.left() + kMarkClickWidth) {
            setExpanded(hit, !isExpanded(hit));
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void CNodeCtrl::keyPressEvent(QKeyEvent* event)
{
    m_modifiers = event->modifiers();
    QTreeView::keyPressEvent(event);
}

void CNodeCtrl::keyReleaseEvent(QKeyEvent* event)
{
    m_modifiers = event->modifiers();
    QTreeView::keyReleaseEvent(event);
}
