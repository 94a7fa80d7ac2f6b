#include "browse/ui/TreePane.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "browse/JobDeletion.h"
#include "browse/JobMenuSwap.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/TreeCommands.h"
#include "browse/ui/Tree.h"
#include "core/LanguageFile.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"

CTreePane::CTreePane(IJobWindowDocument& doc, CJobTreeState& state, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_state(state), m_tree(new CTree(doc, state, this))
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
    if (const JobNode* current = m_state.GetCurrentNode()) m_doc.SetLastJob({current->key, current->text});
    m_tree->SetPane(nullptr);
    m_doc.SetTreePane(nullptr);
}

void CTreePane::OnInitialUpdate()
{
    m_doc.SetTreePane(this);
    m_state.ClearTree();
    m_state.Rebuild();
    SwapMenu();
}

bool CTreePane::OnCommand(CommandId command) { return RunTreeCommand(command, m_state, *this, m_doc, m_animation); }

std::optional<bool> CTreePane::CommandEnabled(CommandId command) const
{
    TreeCommandState state;
    state.hasCurrentNode = m_state.GetCurrentNode() != nullptr;
    state.currentInWastebasket = state.hasCurrentNode && m_state.IsInWastebasket(m_state.GetCurrentNode());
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
    const bool inWastebasket = m_state.GetCurrentNode() && m_state.IsInWastebasket(m_state.GetCurrentNode());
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
            const CommandId command = item.command;
            // The window's own action of a command with a shortcut key is shown as it stands:
            // the item then shows the key, and one action holds it (two would make it ambiguous).
            if (QAction* keyed = WindowActionWithShortcut(command)) {
                menu->addAction(keyed);
                break;
            }
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(static_cast<uint>(command));
            action->setObjectName(QStringLiteral("command%1").arg(command));
            connect(action, &QAction::triggered, this, [this, command] { Dispatch(command); });
            break;
        }
        }
    }
}

QAction* CTreePane::WindowActionWithShortcut(CommandId command) const
{
    for (QAction* action : window()->actions())
        if (action->data().toUInt() == command && !action->shortcut().isEmpty()) return action;
    return nullptr;
}

void CTreePane::UpdateMenuStates(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu()) continue;
        // Commands the pane does not carry out are the document's to refuse; the window's
        // own actions shown here keep the state the window gave them.
        const bool own = action->parent() == menu;
        action->setEnabled(CommandEnabled(action->data().toUInt()).value_or(own || action->isEnabled()));
    }
}

bool CTreePane::DeleteNode(JobNode* node) { return DeleteJobNode(m_state, m_doc, node) != JobDeleteOutcome::Refused; }

JobNode* CTreePane::FindNodeByText(JobNode* start, const std::string& text, bool matchCase, bool hiddenOnly) const
{
    if (!hiddenOnly) return m_state.FindNodeByText(start, text, matchCase);
    return m_state.FindNodeByText(start, text, matchCase, [this](const JobNode* n) { return m_tree->IsNodeHidden(n); });
}

void CTreePane::ExpandJob(const std::string& key, bool expand) { m_tree->ExpandNode(m_state.FindNodeByKey(key), expand); }

void CTreePane::ExpandRoot() { m_tree->ExpandNode(m_state.GetRootNode(), true); }

void CTreePane::RefreshFonts() { m_tree->ApplyFonts(); }

void CTreePane::OnCurrentNodeChanged()
{
    SwapMenu();
    m_doc.RefreshGrid();
}
