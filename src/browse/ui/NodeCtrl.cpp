/*
 * Shows the tree state's jobs in a Qt tree view and keeps the two in step in both directions.
 * State notices move the view's current index and selection while m_following is raised, so the
 * view's own change handlers skip them; user changes reach the state while m_handing is set, so
 * the state's echoing notices are ignored. Expansion lives in the view and is mirrored into the
 * model. The rest computes displayed rows for hit tests and the drop highlight, paints the drop
 * target as selected, replaces the branch arrows with a clickable mark and shows tooltips for
 * cut-off names.
 */
#include "browse/ui/NodeCtrl.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "browse/ui/JobTreeModel.h"

namespace {
constexpr int kMarkClickWidth = 16;  // pixels from the row's left edge: the mark and its margin
}

CNodeCtrl::CNodeCtrl(CJobTreeState& state, QWidget* parent) : QTreeView(parent), m_state(state)
{
    // The view hears of a change before the model and last after it, so that what Qt reports
    // while the model changes shape is known not to be the user's.
    m_state.AddObserver(this);
    m_model = new CJobTreeModel(m_state, this);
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
    // Hides Qt's branch arrows; the model's children mark and the click zone in mousePressEvent
    // replace them.
    setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    // The model learns each branch's open state from these signals, whether the user or the code
    // opened it.
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_model->SetExpanded(CJobTreeModel::NodeOf(index), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { m_model->SetExpanded(CJobTreeModel::NodeOf(index), false); });
    // A state that holds nodes already is shown as it stands.
    for (JobNode* n = m_state.GetRootNode(); n; n = CJobTree::NextInOrder(n))
        if (n->selected) SelectionChanged(n);
    CurrentChanged(m_state.GetCurrentNode());
}

CNodeCtrl::~CNodeCtrl()
{
    // Removed first so that no notice reaches a view already being torn down.
    m_state.RemoveObserver(this);
    // The model goes before the view that shows it.
    setModel(nullptr);
    delete m_model;
}

void CNodeCtrl::SetFonts(const QFont& normal, const QFont& bold)
{
    setFont(normal);
    m_model->SetFonts(normal, bold);
}

bool CNodeCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // Only the part of the row inside the viewport counts as shown, and the tooltip is bound to
    // that rectangle so Qt hides it once the pointer leaves it.
    const QRect shown = visualRect(index).intersected(viewport()->rect());
    // A name whose size hint is 180 pixels wide in a row showing 120 gets a tooltip; one whose
    // hint fits gets none.
    if (index.isValid() && sizeHintForIndex(index).width() > shown.width()) {
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), shown);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    // The tooltip event counts as handled either way, so the base view adds no tooltip of its own.
    return true;
}

QModelIndex CNodeCtrl::IndexOf(const JobNode* node) const { return m_model->IndexOf(node); }

JobNode* CNodeCtrl::NodeAt(const QModelIndex& index) { return CJobTreeModel::NodeOf(index); }

void CNodeCtrl::ExpandNode(const JobNode* node, bool expand)
{
    if (node) setExpanded(IndexOf(node), expand);
}

void CNodeCtrl::RevealNode(const JobNode* node)
{
    if (!node) return;
    // Every ancestor is opened, not only the nearest, since a node under any collapsed branch is
    // not displayed.
    for (const JobNode* p = node->parent; p; p = p->parent) setExpanded(IndexOf(p), true);
    scrollTo(IndexOf(node));
}

bool CNodeCtrl::IsNodeHidden(const JobNode* node) const
{
    if (!node) return false;
    // Any single collapsed ancestor hides the node, however far up.
    for (const JobNode* p = node->parent; p; p = p->parent)
        if (!isExpanded(IndexOf(p))) return true;
    return false;
}

int CNodeCtrl::GetItemCount() const { return static_cast<int>(DisplayedNodes().size()); }

std::vector<JobNode*> CNodeCtrl::DisplayedNodes() const
{
    std::vector<JobNode*> rows;
    // Depth first, into open branches only.
    std::vector<JobNode*> pending;
    // Pushing top-level jobs in reverse makes the stack pop them in display order.
    for (auto it = m_state.Nodes().TopLevel().rbegin(); it != m_state.Nodes().TopLevel().rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        JobNode* node = pending.back();
        pending.pop_back();
        rows.push_back(node);
        if (!IsNodeExpanded(node)) continue;
        // For top-level A and B with A open over A1 and A2, the stack [B, A] yields the rows A,
        // A1, A2, B.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) pending.push_back(it->get());
    }
    return rows;
}

bool CNodeCtrl::HitTest(const QPoint& point)
{
    m_hitNode = NodeAt(indexAt(point));
    m_hitRow = -1;
    if (!m_hitNode) return false;
    const std::vector<JobNode*> rows = DisplayedNodes();
    const auto at = std::find(rows.begin(), rows.end(), m_hitNode);
    // A node found by indexAt but missing from DisplayedNodes leaves the row at -1 while the call
    // still answers true.
    m_hitRow = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    return true;
}

void CNodeCtrl::SetDropHighlight(int row)
{
    if (row == m_dropRow) return;
    m_dropRow = row;
    const std::vector<JobNode*> rows = DisplayedNodes();
    // A row outside the displayed range, including -1, leaves no node to paint, so every row draws
    // normally.
    m_dropNode = row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
    viewport()->update();
}

void CNodeCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows are matched by job rather than by row number, so the highlight stays on its job however
    // the rows scroll.
    if (!m_dropNode || NodeAt(index) != m_dropNode) return QTreeView::drawRow(painter, option, index);
    // The drop target looks selected, as the row a drop would go to.
    QStyleOptionViewItem shown = option;
    shown.state |= QStyle::State_Selected;
    QTreeView::drawRow(painter, shown, index);
}

// The insert and remove notices raise m_following for the model's reshaping, so current and
// selection changes Qt reports meanwhile are not handed to the state.
void CNodeCtrl::BeginInsert(JobNode*, int, int) { ++m_following; }

void CNodeCtrl::EndInsert() { --m_following; }

void CNodeCtrl::BeginRemove(JobNode*, int, int) { ++m_following; }

void CNodeCtrl::EndRemove() { --m_following; }

void CNodeCtrl::CurrentChanged(JobNode* current)
{
    // The state is only echoing a change this view just handed it.
    if (m_handing) return;
    ++m_following;
    // NoUpdate moves the current index without touching the selection.
    selectionModel()->setCurrentIndex(IndexOf(current), QItemSelectionModel::NoUpdate);
    --m_following;
}

void CNodeCtrl::SelectionChanged(JobNode* node)
{
    if (m_handing) return;
    ++m_following;
    selectionModel()->select(IndexOf(node), node->selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    --m_following;
}

void CNodeCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // A change the view is copying from the state, or one from reshaping, goes no further.
    if (m_following > 0) return;
    m_handing = true;
    m_state.SetCurrentNode(NodeAt(current));
    m_handing = false;
    // OnSelectionChanged runs only for the user's moves, after the state has taken the new current
    // node.
    OnSelectionChanged();
}

void CNodeCtrl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (m_following > 0) return;
    m_handing = true;
    // Deselections go first, so a job in both lists ends selected.
    for (const QModelIndex& index : deselected.indexes()) m_state.SelectNode(NodeAt(index), false);
    for (const QModelIndex& index : selected.indexes()) m_state.SelectNode(NodeAt(index), true);
    m_handing = false;
}

void CNodeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on a job makes it current first, as a left click would.
    const QModelIndex hit = indexAt(event->pos());
    if (hit.isValid() && hit != currentIndex()) {
        // Clears modifiers left from an earlier event, so the handlers do not take this click as a
        // shift or control click.
        m_modifiers = Qt::NoModifier;
        // ClearAndSelect leaves the clicked job as the only selected one.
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
        // Only the first 16 pixels of a row with children toggle it; a click further right selects
        // as usual.
        if (event->pos().x() >= rect.left() && event->pos().x() < rect.left() + kMarkClickWidth) {
            setExpanded(hit, !isExpanded(hit));
            // Returning without the base handler keeps the click from changing the current job or
            // selection.
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void CNodeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Both press and release record modifiers, so LastModifiers drops a key once it is let go.
    m_modifiers = event->modifiers();
    QTreeView::keyPressEvent(event);
}

void CNodeCtrl::keyReleaseEvent(QKeyEvent* event)
{
    m_modifiers = event->modifiers();
    QTreeView::keyReleaseEvent(event);
}
