#include "browse/ui/TreePane.h"

#include <QApplication>
#include <QVBoxLayout>

#include "browse/JobDeletion.h"
#include "browse/JobMenuSwap.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/TreeCommands.h"
#include "browse/ui/JobPopupSwap.h"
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

bool CTreePane::OnCommand(CommandId command)
{
    // Emptying runs long without a window of its own counting.
    const bool wait = command == cmd::kEmptyWastebasket;
    if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool handled = RunTreeCommand(command, m_state, *this, m_doc, m_animation, m_wastebasket);
    if (wait) QApplication::restoreOverrideCursor();
    return handled;
}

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
    if (m_isActive && !m_isActive()) return;
    const bool inWastebasket = m_state.GetCurrentNode() && m_state.IsInWastebasket(m_state.GetCurrentNode());
    SwapJobPopup(this, m_doc.GetMenu(JobPopupMenuId(inWastebasket)), this,
                 {[this](CommandId command) { Dispatch(command); },
                  [this](CommandId command) { return CommandEnabled(command); }});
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
