/*
 * Implements the job tree widget on top of CNodeCtrl. It draws with fonts taken from the
 * document's options and records the current node the grid was last refreshed for, so the pane is
 * told only when the user settles on a different job. The notice is held back while Up or Down is
 * held, and the key release sends it later; it is skipped while Shift or Ctrl is down. The context
 * menu is built from JobContextMenuItems, and the chosen command is emitted as commandRequested.
 * Drags start here, and the pane feeds drop events into the OnDrag and OnDrop methods, which share
 * m_dropAccept across calls.
 */
#include "browse/ui/Tree.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>

#include "browse/DragMode.h"
#include "browse/JobContextMenu.h"
#include "browse/JobDrop.h"
#include "browse/JobWindowDocument.h"
#include "browse/ui/JobWindowDrag.h"
#include "database/ProgramServices.h"
#include "seams/ITreePane.h"

// m_lastRefreshed starts at the state's current node, so a first selection notice for that same
// node is not passed on.
CTree::CTree(IProgramServices& program, IJobWindowDocument& doc, CJobTreeState& state, QWidget* parent)
    : CNodeCtrl(state, parent), m_program(program), m_doc(doc), m_lastRefreshed(state.GetCurrentNode())
{
}

void CTree::Init()
{
    ApplyFonts();
    // Only the Base role changes, on a copy of the palette; the other roles stay as they were.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
}

void CTree::ApplyFonts()
{
    const JobWindowOptions& o = m_doc.Options();
    QFont font(QString::fromStdString(o.fontFace));
    // A size of zero or less in the options falls back to 8 points.
    font.setPointSize(o.fontPoints > 0 ? o.fontPoints : 8);
    // Clamped to Qt's 100..900 weight scale, so a stored 0 becomes 100 and 1000 becomes 900.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(o.fontWeight, 100, 900)));
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    SetFonts(font, bold);
}

void CTree::CurrentChanged(JobNode* current)
{
    // When IsHanding() answers true, the record is left as it was, so OnSelectionChanged still
    // sees the new node as unrefreshed.
    if (!IsHanding()) m_lastRefreshed = current;
    CNodeCtrl::CurrentChanged(current);
}

void CTree::BuildStarted()
{
    // Qt stacks override cursors, so this must pair with the restore in BuildFinished.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // After a build, whichever node is current differs from null, so the next selection notice
    // reaches the pane.
    m_lastRefreshed = nullptr;
}

void CTree::BuildFinished()
{
    ExpandNode(State().GetRootNode(), true);
    QApplication::restoreOverrideCursor();
}

void CTree::TellPane()
{
    // The node is recorded before the pane is called, so a selection notice raised during the
    // refresh finds nothing new.
    m_lastRefreshed = State().GetCurrentNode();
    if (m_pane) m_pane->OnCurrentNodeChanged();
}

int CTree::OnSelectionChanged()
{
    if (State().GetCurrentNode() == m_lastRefreshed) return 0;
    if (!m_pane || m_arrowHeld) return 0;
    // Nothing here sends a notice skipped for Shift or Ctrl later; the grid keeps its job until a
    // plain change or a right click.
    if (LastModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return 0;
    TellPane();
    return 0;
}

int CTree::OnRightClick(const QPoint& globalPos)
{
    // A right click may have moved the current node, so any pending notice goes out first and the
    // menu fits the job the pane shows.
    OnSelectionChanged();
    QMenu menu(this);
    menu.setObjectName("jobContextMenu");
    std::string key;
    const JobNode* current = State().GetCurrentNode();
    if (m_doc.GetCurrentJobKey(key) && current) {
        JobMenuState state;
        // Only the first character of the job type reaches the menu rules.
        state.jobType = m_doc.GetJobType(key).front();
        state.inWastebasket = State().IsInWastebasket(current);
        const JobNode* bin = State().GetWastebasketNode();
        // A missing wastebasket node counts as empty; otherwise it has content when its own job
        // holds tests or it has child jobs.
        state.wastebasketHasContent = bin && (State().NodeJobHasTests(bin) || !bin->children.empty());
        state.clipboardHasTests = m_doc.ClipboardHasTests();
        state.testCount = m_doc.GetTestCount();
        for (const JobMenuItem& item : JobContextMenuItems(state)) {
            // Command 0 in the list marks a separator.
            if (item.command == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(QString::fromStdString(m_program.String(item.stringId)));
            action->setEnabled(!item.grey);
            action->setData(static_cast<int>(item.command));
        }
    }
    // Without a job key or a current node nothing was added, so no menu appears.
    if (menu.isEmpty()) return 0;
    // exec blocks until the menu closes; a dismissed menu returns null and no signal is sent.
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
    // While a key is held, Qt sends auto-repeat releases between the presses; skipping them keeps
    // the notice back until the real release.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat()) {
        m_arrowHeld = false;
        if (State().GetCurrentNode() != m_lastRefreshed && m_pane) TellPane();
    }
}

// --- drag and drop ----------------------------------------------------------------------------

void CTree::startDrag(Qt::DropActions) { OnBeginDrag(); }

int CTree::OnBeginDrag()
{
    // The tree flag is set only when no other drag mode is active.
    if (m_doc.GetDragMode() == DragMode::None) m_doc.SetTreeDrag(true);
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeJobWindowDragData("jobs"));
    // The drop has done the whole move; the source only ends the drag.
    drag->exec(Qt::MoveAction);
    // This runs however exec ended (drop, cancel or refusal), so the document never keeps a tree
    // drag afterwards.
    m_doc.SetTreeDrag(false);
    return 0;
}

Qt::DropAction CTree::OnDragEnter(const QPoint& point)
{
    // An enter between rows clears acceptance, while an enter on a row keeps its value; Move is
    // always answered, and OnDragOver decides from then on.
    if (!HitTest(point)) m_dropAccept = false;
    return Qt::MoveAction;
}

Qt::DropAction CTree::OnDragOver(const QPoint& point)
{
    Qt::DropAction effect = Qt::IgnoreAction;
    const bool onRow = HitTest(point);
    // Once the drag is accepted, it stays accepted in gaps, only without a highlight. While it is
    // not accepted, reaching a row turns it on. Example: enter in a gap gives Ignore until row 3,
    // then Move; row 3 is highlighted from the next move, and Move continues in later gaps.
    if (m_dropAccept) {
        effect = Qt::MoveAction;
        SetDropHighlight(onRow ? GetHitRow() : -1);
    } else {
        SetDropHighlight(-1);
        if (onRow) effect = Qt::MoveAction;
    }
    m_dropAccept = effect == Qt::MoveAction;
    return effect;
}

void CTree::OnDragLeave()
{
    SetDropHighlight(-1);
    m_dropAccept = false;
}

bool CTree::OnDrop(const QPoint& point)
{
    bool moved = false;
    // A drop in a gap does nothing, even while the drag is accepted.
    if (m_dropAccept && HitTest(point)) {
        JobNode* target = GetHitNode();
        switch (m_doc.GetDragMode()) {
        case DragMode::Jobs:
            moved = DropJobsOn(State(), m_doc, target);
            // The target is opened so the jobs moved under it can be seen.
            if (moved) ExpandNode(target, true);
            break;
        case DragMode::Tests:
            // Test drops leave moved false; only jobs count as moved.
            if (m_pane) DropTestsOn(State(), *m_pane, m_doc, target);
            break;
        default:
            break;
        }
    }
    // Always run, so the highlight and acceptance are cleared for the next drag.
    OnDragLeave();
    return moved;
}
