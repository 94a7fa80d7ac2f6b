#include "browse/ui/TreePane.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "browse/JobDeletion.h"
#include "browse/JobMenuSwap.h"
#include "browse/JobTree.h"
#include "browse/JobWindowDocument.h"
#include "browse/TreeCommands.h"
#include "browse/ui/Tree.h"
#include "core/LanguageFile.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"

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
    connect(m_tree, &CTree::commandRequested, this, [this](int command) { Dispatch(static_cast<CommandId>(command)); });
    setFocusProxy(m_tree);
}

CTreePane::~CTreePane()
{
    JobChoice job;
    if (m_tree->GetCurrentNodeKey(job.key) && GetCurrentJobName(job.name)) m_doc.SetLastJob(job);
    m_tree->SetPane(nullptr);
    m_doc.SetTreePane(nullptr);
}

void CTreePane::OnInitialUpdate()
{
    m_doc.SetTreePane(this);
    ClearTree();
    Rebuild();
    SwapMenu();
}

bool CTreePane::OnCommand(CommandId command) { return RunTreeCommand(command, *this, m_doc, m_animation); }

std::optional<bool> CTreePane::CommandEnabled(CommandId command) const
{
    TreeCommandState state;
    TreeNode node = nullptr;
    state.hasCurrentNode = m_tree->GetCurrentNode(node);
    state.currentInWastebasket = state.hasCurrentNode && m_tree->IsInWastebasket(node);
    std::string key;
    if (m_doc.GetCurrentJobKey(key))
        if (const std::string type = m_doc.GetJobType(key); !type.empty()) state.jobType = type.front();
    state.rowsShown = m_tree->GetItemCount();
    return TreeCommandEnabled(command, state);
}

void CTreePane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SwapMenu();
}

void CTreePane::Dispatch(CommandId command)
{
    if (!OnCommand(command)) emit commandRequested(static_cast<int>(command));
}

void CTreePane::SwapMenu()
{
    auto* main = qobject_cast<QMainWindow*>(window());
    QMenuBar* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar) return;
    TreeNode node = nullptr;
    const bool inWastebasket = m_tree->GetCurrentNode(node) && m_tree->IsInWastebasket(node);
    const Menu* menu = m_doc.GetMenu(JobPopupMenuId(inWastebasket));
    if (!menu || menu->items.empty()) return;

    const QList<QAction*> items = bar->actions();
    std::vector<std::string> titles;
    for (const QAction* item : items) titles.push_back(item->text().toStdString());
    const std::string title = theGlobals.String(ids::kJobMenuTitle);
    const int position = JobPopupPosition(titles, title);
    if (position < 0) return;

    auto* popup = new QMenu(QString::fromStdString(title), bar);
    popup->setObjectName("jobPopup");
    AddMenuItems(popup, menu->items.front().items);
    connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenuStates(popup); });
    QAction* old = items[position];
    bar->insertMenu(old, popup);
    bar->removeAction(old);
    // The popup it replaced belongs to the bar; its commands' actions belong to their owner.
    if (QMenu* replaced = old->menu(); replaced && replaced->parent() == bar) replaced->deleteLater();
    UpdateMenuStates(popup);
}

void CTreePane::AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Popup:
            AddMenuItems(menu->addMenu(QString::fromStdString(item.text)), item.items);
            break;
        case MenuItem::Kind::Command: {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            const CommandId command = item.command;
            action->setData(static_cast<uint>(command));
            action->setObjectName(QStringLiteral("command%1").arg(command));
            connect(action, &QAction::triggered, this, [this, command] { Dispatch(command); });
            break;
        }
        }
    }
}

void CTreePane::UpdateMenuStates(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu()) continue;
        // Commands the pane does not carry out are the document's to refuse.
        action->setEnabled(CommandEnabled(action->data().toUInt()).value_or(true));
    }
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

bool CTreePane::DeleteNode(TreeNode node) { return DeleteJobNode(*this, m_doc, node) != JobDeleteOutcome::Refused; }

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
    if (!kept && !FindLastJob(node)) node = m_tree->GetRootNode();
    m_tree->SetCurrentNode(node);
    ExpandRoot();
    return result;
}

bool CTreePane::FindLastJob(TreeNode& node) const
{
    // By its key first: jobs of one name (one of them in the wastebasket, say) are told apart.
    // The name must still be its own, so that a key remembered from another database does not
    // pick an unrelated job there.
    const JobChoice last = m_doc.GetLastJob();
    if (!last.key.empty() && FindNodeByKey(node, last.key) && GetNodeText(node) == last.name) return true;
    return FindNodeByText(node, nullptr, last.name, false, false);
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

void CTreePane::OnCurrentNodeChanged()
{
    SwapMenu();
    m_doc.RefreshGrid();
}
