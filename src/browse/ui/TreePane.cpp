/*
 * Implements the tree pane: a QWidget filled by one CTree, set as that tree's pane and registered
 * with the document in OnInitialUpdate. Commands from the tree's context menu and from the swapped
 * job popup both pass through Dispatch, which tries OnCommand and otherwise re-emits
 * commandRequested to the owning window. CommandEnabled builds a snapshot of state, document and
 * tree for TreeCommandEnabled. Drag events are mapped into the tree viewport's coordinates and
 * handed to the tree. Find opens a dialog whose callback runs FindNext over the displayed rows,
 * then selects the job found and refreshes the menu and grid as a click would.
 */
#include "browse/ui/TreePane.h"

#include <algorithm>

#include <QApplication>
#include <QDragEnterEvent>
#include <QVBoxLayout>

#include "browse/JobDeletion.h"
#include "browse/FindState.h"
#include "browse/JobFind.h"
#include "browse/JobMenuSwap.h"
#include "browse/LongOperation.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/TreeCommands.h"
#include "browse/ui/FindDialog.h"
#include "browse/ui/JobPopupSwap.h"
#include "browse/ui/JobWindowDrag.h"
#include "browse/ui/Tree.h"
#include "core/LanguageFile.h"
#include "database/ProgramServices.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

CTreePane::CTreePane(IProgramServices& program, IJobWindowDocument& doc, CJobTreeState& state, QWidget* parent)
    : QWidget(parent), m_program(program), m_doc(doc), m_state(state), m_tree(new CTree(program, doc, state, this))
{
    setObjectName("treePane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->Init();
    m_tree->SetPane(this);
    connect(m_tree, &CTree::commandRequested, this, [this](int command) { Dispatch(static_cast<CommandId>(command)); });
    // Focus given to the pane goes to the tree.
    setFocusProxy(m_tree);
    m_tree->setDragEnabled(true);
    setAcceptDrops(true);
}

CTreePane::~CTreePane()
{
    // The current job's key and text are stored before the tree and document are detached.
    if (const JobNode* current = m_state.GetCurrentNode()) m_doc.SetLastJob({current->key, current->text});
    // Detaching the pane stops any late selection notice from reaching a pane that is being
    // destroyed.
    m_tree->SetPane(nullptr);
    m_doc.SetTreePane(nullptr);
}

void CTreePane::OnInitialUpdate()
{
    m_doc.SetTreePane(this);
    // The tree is cleared before the rebuild; the menu is then swapped for whatever node the build
    // left current.
    m_state.ClearTree();
    m_state.Rebuild();
    SwapMenu();
}

bool CTreePane::OnCommand(CommandId command)
{
    // Find is always answered here, even when disabled, so it never goes on to the document.
    if (command == cmd::ID_EDIT_FIND) {
        // A nullopt from CommandEnabled counts as disabled.
        if (CommandEnabled(command).value_or(false)) OnFind();
        return true;
    }
    // Emptying runs long without a window of its own counting.
    const bool wait = command == cmd::kEmptyWastebasket;
    // The wait cursor is restored right after the command, pairing the override.
    if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    // The animation and the wastebasket may be null here.
    const bool handled = RunTreeCommand(m_program, command, m_state, *this, m_doc, m_animation, m_wastebasket);
    if (wait) QApplication::restoreOverrideCursor();
    return handled;
}

std::optional<bool> CTreePane::CommandEnabled(CommandId command) const
{
    TreeCommandState state;
    state.hasCurrentNode = m_state.GetCurrentNode() != nullptr;
    // hasCurrentNode is tested first, so IsInWastebasket is never given null.
    state.currentInWastebasket = state.hasCurrentNode && m_state.IsInWastebasket(m_state.GetCurrentNode());
    state.tablesOpen = m_doc.TablesOpen();
    std::string key;
    // The type is looked up only with tables open and a current key; an empty type leaves jobType
    // at its default.
    if (state.tablesOpen && m_doc.GetCurrentJobKey(key))
        if (const std::string type = m_doc.GetJobType(key); !type.empty()) state.jobType = type.front();
    state.rowsShown = m_tree->GetItemCount();
    state.clipboardHasTests = m_doc.ClipboardHasTests();
    return TreeCommandEnabled(command, state);
}

void CTreePane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The popup is swapped on every show, so a pane brought back into view puts its popup in
    // again.
    SwapMenu();
}

void CTreePane::Dispatch(CommandId command)
{
    // false from OnCommand, also for an id it does not know, sends the command on to the window.
    if (!OnCommand(command)) emit commandRequested(static_cast<int>(command));
}

void CTreePane::SwapMenu()
{
    // With no active query set, the pane always counts as active.
    if (m_isActive && !m_isActive()) return;
    const bool inWastebasket = m_state.GetCurrentNode() && m_state.IsInWastebasket(m_state.GetCurrentNode());
    // The popup's items are wired back to Dispatch and CommandEnabled, so the menu bar and the
    // context menu act alike.
    SwapJobPopup(m_program, this, m_doc.GetMenu(JobPopupMenuId(inWastebasket)), this,
                 {[this](CommandId command) { Dispatch(command); },
                  [this](CommandId command) { return CommandEnabled(command); }});
}

bool CTreePane::DeleteNode(JobNode* node)
{
    // Both a delete for good and a move to the wastebasket count as success.
    return DeleteJobNode(m_program, m_state, m_doc, node) != JobDeleteOutcome::Refused;
}

JobNode* CTreePane::FindNodeByText(JobNode* start, const std::string& text, bool matchCase, bool hiddenOnly) const
{
    if (!hiddenOnly) return m_state.FindNodeByText(start, text, matchCase);
    // hiddenOnly narrows the state's search with a predicate on the tree's hidden nodes.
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

// --- drops ------------------------------------------------------------------------------------

void CTreePane::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag from outside the job window is ignored, so the pane never claims it.
    if (!IsJobWindowDrag(event)) return event->ignore();
    // The tree's hit testing works in its viewport's coordinates, so the point is mapped from the
    // pane.
    event->setDropAction(m_tree->OnDragEnter(m_tree->viewport()->mapFrom(this, event->position().toPoint())));
    // The enter is always accepted; a position is refused only in dragMoveEvent.
    event->accept();
}

void CTreePane::dragMoveEvent(QDragMoveEvent* event)
{
    if (!IsJobWindowDrag(event)) return event->ignore();
    const Qt::DropAction effect = m_tree->OnDragOver(m_tree->viewport()->mapFrom(this, event->position().toPoint()));
    event->setDropAction(effect);
    // An ignored move refuses the position, and the pointer shows no-drop there.
    if (effect == Qt::IgnoreAction) event->ignore();
    else event->accept();
}

void CTreePane::dragLeaveEvent(QDragLeaveEvent*) { m_tree->OnDragLeave(); }

void CTreePane::dropEvent(QDropEvent* event)
{
    if (!IsJobWindowDrag(event)) return event->ignore();
    const bool moved = m_tree->OnDrop(m_tree->viewport()->mapFrom(this, event->position().toPoint()));
    // A test drop reports Ignore, since only moved jobs count.
    event->setDropAction(moved ? Qt::MoveAction : Qt::IgnoreAction);
    event->accept();
}

// --- find ---------------------------------------------------------------------------------------

void CTreePane::OnFind()
{
    // An empty tree opens no dialog.
    if (m_tree->GetItemCount() == 0) return;
    const JobNode* current = m_state.GetCurrentNode();
    // The current job's name is proposed; without one, the shared find state's last text is used.
    const std::string proposed = current && !current->text.empty() ? current->text : SharedFindState().text;
    CFindDialog::Open(this, proposed, [this](const std::string& text, bool down, bool matchCase) {
        FindNext(text, down, matchCase);
    }, m_texts ? m_texts() : nullptr);
}

void CTreePane::FindNext(const std::string& text, bool down, bool matchCase)
{
    JobNode* current = m_state.GetCurrentNode();
    const std::vector<JobNode*> rows = m_tree->DisplayedNodes();
    if (rows.empty() || !current) return;
    // The options are kept before the search, so they are stored even when nothing is found.
    SharedFindState() = {text, matchCase, down};
    // A current job inside a closed branch counts as the row that hides it.
    int currentRow = -1;
    // Walks up the parents until one is a displayed row. For example, a job two levels inside a
    // closed branch maps to its closed ancestor's row. If no ancestor is shown, currentRow stays
    // -1.
    for (const JobNode* n = current; n && currentRow < 0; n = n->parent) {
        const auto at = std::find(rows.begin(), rows.end(), n);
        if (at != rows.end()) currentRow = static_cast<int>(at - rows.begin());
    }
    JobNode* found = nullptr;
    {
        // The operation lives only for this block, so its progress ends before the result is acted
        // on.
        CLongOperation operation(m_findProgress);
        found = FindJobInRows(rows, currentRow, text, down, matchCase,
                              [this](const JobNode* n) { return m_tree->IsNodeExpanded(n); }, operation);
    }
    if (!found) {
        // Without a user interface, a miss is silent.
        if (IUserInterface* ui = m_program.UserInterface()) ui->Beep(mb::kOk);
        return;
    }
    // A job inside a closed branch is revealed first, so the scroll below reaches a shown row.
    if (m_tree->IsNodeHidden(found)) m_tree->RevealNode(found);
    // Clearing the selection first leaves the found job as the only selected one.
    m_state.SelectAll(false);
    m_state.SelectNode(found, true);
    m_state.SetCurrentNode(found);
    m_tree->scrollTo(m_tree->IndexOf(found));
    // As a click would: the grid and the menu follow the job found.
    OnCurrentNodeChanged();
}
