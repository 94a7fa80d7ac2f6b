#include "browse/ui/TreePane.h"

#include <QVBoxLayout>

#include "browse/JobTree.h"
#include "browse/JobWindowDocument.h"
#include "browse/ui/Tree.h"

namespace {
constexpr int kNameWidth = 32;  // a job's Name as stored, in characters
}

CTreePane::CTreePane(IJobWindowDocument& doc, QWidget* parent) : QWidget(parent), m_doc(doc), m_tree(new CTree(doc, this))
{
    setObjectName("treePane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->Init();
    m_tree->SetPane(this);
    connect(m_tree, &CTree::commandRequested, this, &CTreePane::commandRequested);
    setFocusProxy(m_tree);
}

CTreePane::~CTreePane()
{
    std::string name;
    if (GetCurrentJobName(name)) m_doc.SetLastJob(name);
    m_tree->SetPane(nullptr);
    m_doc.SetTreePane(nullptr);
}

void CTreePane::OnInitialUpdate()
{
    m_doc.SetTreePane(this);
    ClearTree();
    Rebuild();
}

bool CTreePane::GetCurrentNode(TreeNode& node) const { return m_tree->GetCurrentNode(node); }

bool CTreePane::GetCurrentJobKey(std::string& key) const { return m_tree->GetCurrentNodeKey(key); }

bool CTreePane::GetCurrentJobName(std::string& name) const
{
    TreeNode node = nullptr;
    if (!m_tree->GetCurrentNode(node)) return false;
    name = m_tree->GetNodeText(node);
    return true;
}

std::string CTreePane::GetNodeKey(TreeNode node) const { return m_tree->GetNodeData(node); }

std::string CTreePane::GetNodeText(TreeNode node) const { return m_tree->GetNodeText(node); }

void CTreePane::SetCurrentNode(TreeNode node) { m_tree->SetCurrentNode(node); }

void CTreePane::SelectUploadNode() { m_tree->SelectUploadNode(); }

void CTreePane::SetUploadNode(TreeNode node) { m_tree->SetUploadNode(node); }

bool CTreePane::FindNodeByText(TreeNode& found, TreeNode start, const std::string& text, bool matchCase,
                               bool hiddenOnly) const
{
    const QString sought = QString::fromStdString(text);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    JobNode* n = start ? CNodeCtrl::N(start) : m_tree->Nodes().Root();
    for (; n; n = CJobTree::NextInOrder(n)) {
        if (hiddenOnly && !m_tree->IsNodeHidden(CNodeCtrl::H(n))) continue;
        // Names compare as stored: padded with blanks to the field's width.
        const QString name = QString::fromStdString(n->text).leftJustified(kNameWidth, ' ');
        if (name.startsWith(sought, cs)) {
            found = CNodeCtrl::H(n);
            return true;
        }
    }
    return false;
}

bool CTreePane::FindNodeByKey(TreeNode& found, const std::string& key) const
{
    return FindNodeByKey(nullptr, found, key);
}

bool CTreePane::FindNodeByKey(TreeNode start, TreeNode& found, const std::string& key) const
{
    JobNode* from = start ? CNodeCtrl::N(start) : m_tree->Nodes().Root();
    JobNode* node = CJobTree::FindByKey(from, key);
    if (node) found = CNodeCtrl::H(node);
    return node != nullptr;
}

TreeNode CTreePane::InsertNode(const std::string& key, const std::string& name, int pictureFlags, TreeNode parent)
{
    TreeNode node = nullptr;
    return m_tree->InsertNode(node, key, name, pictureFlags, parent) == 0 ? node : nullptr;
}

bool CTreePane::DeleteNode(TreeNode)
{
    // Deleting jobs (into the wastebasket or for good) is not in this window yet; refuse
    // rather than pretend.
    return false;
}

void CTreePane::DeleteTreeNode(TreeNode node) { m_tree->DeleteNode(node); }

int CTreePane::MoveSubtree(TreeNode& moved, TreeNode node, TreeNode target, bool reparent)
{
    return m_tree->MoveSubtree(moved, node, target, reparent);
}

void CTreePane::RenameCurrentNode(const std::string& name)
{
    TreeNode node = nullptr;
    if (m_tree->GetCurrentNode(node)) m_tree->SetNodeText(node, name);
}

int CTreePane::ClearTree()
{
    std::string key;
    if (m_tree->GetCurrentNodeKey(key)) m_keepKey = key;
    m_tree->DeleteAllNodes();
    return 1;
}

int CTreePane::Rebuild()
{
    if (m_keepKey.empty()) m_tree->GetCurrentNodeKey(m_keepKey);
    const int result = m_tree->Build();
    // The job that was current before the rebuild stays current; a new window takes the one
    // that was current when the last window closed.
    TreeNode node = nullptr;
    const bool kept = !m_keepKey.empty() && FindNodeByKey(node, m_keepKey);
    m_keepKey.clear();
    if (!kept && !FindNodeByText(node, nullptr, m_doc.GetLastJob(), false, false)) node = m_tree->GetRootNode();
    m_tree->SetCurrentNode(node);
    ExpandRoot();
    return result;
}

void CTreePane::SelectAll(bool select) { m_tree->SelectAll(select); }

void CTreePane::SelectNode(TreeNode node, bool select) { m_tree->SelectNode(node, select); }

int CTreePane::GetSelectedCount() const { return m_tree->GetSelectedCount(); }

TreeNode CTreePane::GetFirstSelected() const { return m_tree->GetFirstSelected(); }

TreeNode CTreePane::GetNextSelected(TreeNode after) const { return m_tree->GetNextSelected(after); }

void CTreePane::DeselectSubtree(TreeNode node) { m_tree->DeselectSubtree(node); }

void CTreePane::MarkNode(TreeNode node, int hasChildren) { m_tree->MarkNode(node, hasChildren); }

void CTreePane::MarkCurrentNode(int hasChildren) { m_tree->MarkCurrentNode(hasChildren); }

void CTreePane::UpdateNodePicture(TreeNode node, bool hasTests) { m_tree->UpdateNodePicture(node, hasTests ? 1 : 0); }

void CTreePane::UpdateCurrentNodePicture(bool hasTests) { m_tree->UpdateCurrentNodePicture(hasTests ? 1 : 0); }

void CTreePane::UpdateJobPictureByKey(const std::string& key, bool hasTests)
{
    TreeNode node = nullptr;
    if (FindNodeByKey(node, key)) UpdateNodePicture(node, hasTests);
}

void CTreePane::ExpandRoot() { m_tree->ExpandNode(m_tree->GetRootNode(), true); }

void CTreePane::ExpandNode(TreeNode node, bool expand) { m_tree->ExpandNode(node, expand); }

void CTreePane::ExpandCurrentNode(bool expand)
{
    TreeNode node = nullptr;
    if (m_tree->GetCurrentNode(node)) m_tree->ExpandNode(node, expand);
}

bool CTreePane::IsInWastebasket(TreeNode node) const { return m_tree->IsInWastebasket(node); }

TreeNode CTreePane::GetRootNode() const { return m_tree->GetRootNode(); }

int CTreePane::GetChildCount(TreeNode node) const { return m_tree->GetChildCount(node); }

TreeNode CTreePane::GetFirstChild(TreeNode node) const { return m_tree->GetFirstChild(node); }

TreeNode CTreePane::GetNextSibling(TreeNode node) const { return m_tree->GetNextSibling(node); }

TreeNode CTreePane::GetParentNode(TreeNode node) const { return m_tree->GetParentNode(node); }

void CTreePane::RefreshFonts() { m_tree->ApplyFonts(); }

void CTreePane::OnCurrentNodeChanged() { m_doc.RefreshGrid(); }
