#include "browse/ui/Tree.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include "browse/JobContextMenu.h"
#include "browse/JobTreeBuilder.h"
#include "browse/JobWindowDocument.h"
#include "browse/ui/TreePane.h"
#include "core/StatusBarText.h"
#include "database/ProgramGlobals.h"
#include "database/Wastebasket.h"

CTree::CTree(IJobWindowDocument& doc, QWidget* parent) : CNodeCtrl(parent), m_doc(doc) {}

CTree::~CTree()
{
    CWastebasket& policy = m_doc.Wastebasket();
    if (policy.m_hWastebasketNode == GetWastebasketNode()) policy.m_hWastebasketNode = nullptr;
}

void CTree::HandWastebasket() { m_doc.Wastebasket().m_hWastebasketNode = GetWastebasketNode(); }

void CTree::DeleteNode(TreeNode node)
{
    CNodeCtrl::DeleteNode(node);
    HandWastebasket();
}

void CTree::DeleteAllNodes()
{
    CNodeCtrl::DeleteAllNodes();
    HandWastebasket();
}

void CTree::Init()
{
    ApplyFonts();
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

void CTree::ApplyFonts()
{
    const JobWindowOptions& o = m_doc.Options();
    QFont font(QString::fromStdString(o.fontFace));
    font.setPointSize(o.fontPoints > 0 ? o.fontPoints : 8);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(o.fontWeight, 100, 900)));
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    SetFonts(font, bold);
}

int CTree::Build()
{
    CStatusBarText status(ids::kTreeBuilding);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DeleteAllNodes();
    m_lastRefreshed = nullptr;
    m_uploadNode = nullptr;
    const int result = BuildJobTree(m_doc, Nodes());
    HandWastebasket();
    if (TreeNode root = GetRootNode()) {
        ExpandNode(root, true);
        if (result == 0 && NodeJobHasTests(root)) SetCurrentNode(root);
    }
    QApplication::restoreOverrideCursor();
    return result;
}

int CTree::InsertNodeBatch(std::vector<TreeNode>& nodes, const std::vector<std::string>& keys,
                           const std::vector<std::string>& names, const std::vector<int>& flags, TreeNode parent)
{
    nodes.clear();
    if (keys.size() != names.size() || keys.size() != flags.size()) return 1;
    std::vector<NewJobNode> entries;
    for (std::size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], names[i], flags[i]});
    std::vector<JobNode*> made;
    if (Nodes().InsertBatch(made, entries, N(parent)) != 0) return 1;
    for (JobNode* n : made) nodes.push_back(H(n));
    HandWastebasket();
    return 0;
}

int CTree::InsertNode(TreeNode& node, const std::string& key, const std::string& name, int flags, TreeNode parent)
{
    std::vector<TreeNode> made;
    node = nullptr;
    if (InsertNodeBatch(made, {key}, {name}, {flags}, parent) != 0) return 1;
    node = made.front();
    return 0;
}

int CTree::MoveSubtree(TreeNode& newNode, TreeNode node, TreeNode newParent, bool reparent)
{
    newNode = nullptr;
    if (!node || !newParent) return 1;
    const JobNode* from = N(node);
    // A job moved below itself would copy itself forever.
    for (const JobNode* p = N(newParent); p; p = p->parent)
        if (p == from) return 1;
    int flags = from->mark == JobMark::HasChildren ? node_flags::kHasChildren : 0;
    if (from->picture == JobPicture::JobWithTests) flags |= node_flags::kHasTests;
    if (InsertNode(newNode, from->key, from->text, flags, newParent) != 0) return 1;
    int result = 0;
    if (reparent && m_doc.MoveJob(from->key, N(newParent)->key) != 0) result = 1;
    for (const auto& child : from->children) {
        TreeNode c = H(child.get());
        if (IsNodeSelected(c)) SelectNode(c, false);
        TreeNode moved = nullptr;
        if (MoveSubtree(moved, c, newNode, false) != 0) result = 1;
    }
    RevealNode(newParent);
    return result;
}

bool CTree::GetCurrentNode(TreeNode& node) const
{
    node = CNodeCtrl::GetCurrentNode();
    return node != nullptr;
}

void CTree::SetCurrentNode(TreeNode node)
{
    m_lastRefreshed = node;
    CNodeCtrl::SetCurrentNode(node);
}

void CTree::SelectUploadNode()
{
    if (m_uploadNode) SetCurrentNode(m_uploadNode);
}

bool CTree::GetCurrentNodeKey(std::string& key) const
{
    key = GetNodeData(CNodeCtrl::GetCurrentNode());
    return !key.empty();
}

void CTree::UpdateNodePicture(TreeNode node, int hasTests)
{
    if (!node) return;
    const bool wastebasket = m_doc.GetJobType(N(node)->key) == "T";
    Nodes().SetPicture(N(node), CJobTree::PictureForTests(wastebasket, hasTests));
}

void CTree::UpdateCurrentNodePicture(int hasTests) { UpdateNodePicture(CNodeCtrl::GetCurrentNode(), hasTests); }

void CTree::MarkNode(TreeNode node, int hasChildren)
{
    Nodes().SetMark(N(node), hasChildren == 1 ? JobMark::HasChildren : JobMark::NoChildren);
}

void CTree::MarkCurrentNode(int hasChildren)
{
    TreeNode node = CNodeCtrl::GetCurrentNode();
    if (!node || m_doc.GetJobType(N(node)->key) == "T") return;
    MarkNode(node, hasChildren);
}

void CTree::DeselectSubtree(TreeNode node)
{
    if (!node) return;
    for (const auto& child : N(node)->children) {
        SelectNode(H(child.get()), false);
        DeselectSubtree(H(child.get()));
    }
}

bool CTree::IsInWastebasket(TreeNode node) const { return Nodes().IsInWastebasket(N(node)); }

bool CTree::NodeJobHasTests(TreeNode node) const
{
    return node && !N(node)->key.empty() && m_doc.JobHasTests(N(node)->key);
}

void CTree::TellPane()
{
    m_lastRefreshed = CNodeCtrl::GetCurrentNode();
    if (m_pane) m_pane->OnCurrentNodeChanged();
}

int CTree::OnSelectionChanged()
{
    if (CNodeCtrl::GetCurrentNode() == m_lastRefreshed) return 0;
    if (!m_pane || m_arrowHeld) return 0;
    if (LastModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return 0;
    TellPane();
    return 0;
}

int CTree::OnRightClick(const QPoint& globalPos)
{
    OnSelectionChanged();
    QMenu menu(this);
    menu.setObjectName("jobContextMenu");
    std::string key;
    TreeNode current = CNodeCtrl::GetCurrentNode();
    if (m_doc.GetCurrentJobKey(key) && current) {
        JobMenuState state;
        state.jobType = m_doc.GetJobType(key).front();
        state.inWastebasket = IsInWastebasket(current);
        TreeNode bin = GetWastebasketNode();
        state.wastebasketHasContent = bin && (NodeJobHasTests(bin) || GetChildCount(bin) > 0);
        state.clipboardHasTests = m_doc.ClipboardHasTests();
        state.testCount = m_doc.GetTestCount();
        for (const JobMenuItem& item : JobContextMenuItems(state)) {
            if (item.command == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(QString::fromStdString(theGlobals.String(item.stringId)));
            action->setEnabled(!item.grey);
            action->setData(static_cast<int>(item.command));
        }
    }
    if (menu.isEmpty()) return 0;
    if (QAction* chosen = menu.exec(globalPos)) emit commandRequested(chosen->data().toInt());
    return 0;
}

void CTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) m_arrowHeld = true;
    CNodeCtrl::keyPressEvent(event);
}

void CTree::keyReleaseEvent(QKeyEvent* event)
{
    CNodeCtrl::keyReleaseEvent(event);
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat()) {
        m_arrowHeld = false;
        if (CNodeCtrl::GetCurrentNode() != m_lastRefreshed && m_pane) TellPane();
    }
}
