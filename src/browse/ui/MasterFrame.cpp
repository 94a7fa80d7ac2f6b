/*
 * Lays out the job window as a horizontal splitter with the tree pane on the left and the grid
 * pane on the right, and owns the tree and grid states that both panes, the wastebasket commands
 * and the document share. The constructor must hand the states to the document before either
 * pane's initial update, and the destructor takes them back. Focus changes pick the active pane,
 * which then decides the menu-bar popup and where shared commands go. StateOf and Run, registered
 * through AddCommands, merge the two panes' command answers into one entry of the program's table.
 */
#include "browse/ui/MasterFrame.h"

#include <QApplication>
#include <QSplitter>
#include <QVBoxLayout>

#include "browse/GridCommands.h"
#include "browse/JobWindowDocument.h"
#include "browse/ui/GridDisplayDialog.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/TreePane.h"

namespace {
constexpr int kTreeWidth = 200;    // pixels, the tree column's first width
constexpr int kTreeMinWidth = 10;  // pixels
}  // namespace

CMasterFrame::CMasterFrame(IProgramServices& program, IJobWindowDocument& doc, ProgressFactory makeProgress,
                           QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_treeState(program, doc),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_treePane(new CTreePane(program, doc, m_treeState, m_splitter)),
      m_gridPane(new CGridPane(program, doc, m_gridState, m_treeState, std::move(makeProgress), m_splitter)),
      m_wastebasket(std::make_unique<CWastebasketCommands>(program, m_treeState, m_gridState, *m_treePane, doc))
{
    setObjectName("jobWindow");
    m_splitter->setObjectName("jobSplitter");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    m_treePane->setMinimumWidth(kTreeMinWidth);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The grid column takes what is left of the frame's width, or the tree's width when nothing is
    // left: a frame 800 pixels wide gives {200, 600}, one 150 wide gives {200, 200}.
    m_splitter->setSizes({kTreeWidth, width() > kTreeWidth ? width() - kTreeWidth : kTreeWidth});
    connect(m_treePane, &CTreePane::commandRequested, this, &CMasterFrame::commandRequested);
    connect(m_gridPane, &CGridPane::commandRequested, this, &CMasterFrame::commandRequested);
    // With the frame as the connection's context, Qt drops this application-wide connection when
    // the frame is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    // The tree pane asks through this callback whether it is the active pane, rather than holding
    // the frame.
    m_treePane->SetActiveQuery([this] { return m_active == Pane::Tree; });
    m_treePane->SetWastebasket(m_wastebasket.get());
    m_gridPane->SetWastebasket(m_wastebasket.get());
    m_gridPane->SetDisplayDialog([this](const GridDisplay& display) {
        // With no language source set, the display dialog gets null texts.
        return RunGridDisplayDialog(display, m_texts ? m_texts() : nullptr, this);
    });
    // Makes the tree state call CurrentChanged here whenever its current job moves.
    m_treeState.AddObserver(this);

    // The tree first: the grid loads the tests of the job the tree makes current.
    m_doc.SetJobTree(&m_treeState);
    m_doc.SetTestGrid(&m_gridState);
    m_treePane->OnInitialUpdate();
    m_gridPane->OnInitialUpdate();
    m_treePane->setFocus();
}

CMasterFrame::~CMasterFrame()
{
    // Stops the tree state's notices before the panes and states are torn down.
    m_treeState.RemoveObserver(this);
    // Deleting the splitter deletes both panes, its children, while m_treeState and m_gridState,
    // still members, stay alive for them.
    delete m_splitter;
    m_doc.SetJobTree(nullptr);
    m_doc.SetTestGrid(nullptr);
    // The document's row keys stay as the grid left them.
}

void CMasterFrame::SetBusyAnimation(IBusyAnimation* animation)
{
    m_treePane->SetBusyAnimation(animation);
    m_wastebasket->SetAnimation(animation);
}

void CMasterFrame::SetDeletionProgress(CaptionedProgressFactory makeProgress)
{
    // The wastebasket gets a copy of the factory, so it can still be moved into the grid pane
    // after.
    m_wastebasket->SetProgress(makeProgress);
    m_gridPane->SetDeletionProgress(std::move(makeProgress));
}

void CMasterFrame::SetFindProgress(const ProgressFactory& makeProgress)
{
    m_treePane->SetFindProgress(makeProgress);
    m_gridPane->SetFindProgress(makeProgress);
}

void CMasterFrame::SetLanguageSource(const LanguageFileSource& texts)
{
    m_texts = texts;
    m_treePane->SetLanguageSource(texts);
    m_gridPane->SetLanguageSource(texts);
}

void CMasterFrame::ResetMenu()
{
    // The tree's popup stands in the menu bar whenever the grid is not active.
    if (m_active == Pane::Grid) m_gridPane->SwapMenu();
    else m_treePane->SwapMenu();
}

void CMasterFrame::SetActivePane(Pane pane)
{
    // Without this check each focus move inside one pane would rebuild the menu and signal again.
    if (pane == m_active) return;
    m_active = pane;
    ResetMenu();
    emit activePaneChanged();
}

void CMasterFrame::OnFocusChanged(QWidget* now)
{
    // A null widget means focus left the application; the active pane stays as it was.
    if (!now) return;
    // A focus move to a widget inside neither pane, such as a dialog, leaves the active pane
    // unchanged.
    if (now == m_gridPane || m_gridPane->isAncestorOf(now)) SetActivePane(Pane::Grid);
    else if (now == m_treePane || m_treePane->isAncestorOf(now)) SetActivePane(Pane::Tree);
}

void CMasterFrame::CurrentChanged(JobNode*)
{
    // The grid's popup too follows the current job into and out of the wastebasket.
    if (m_active == Pane::Grid) m_gridPane->SwapMenu();
    emit currentJobChanged();
}

std::optional<CommandState> CMasterFrame::StateOf(CommandId id) const
{
    const std::optional<bool> tree = m_treePane->CommandEnabled(id);
    const std::optional<bool> grid = m_gridPane->CommandEnabled(id);
    std::optional<bool> enabled;
    // A command both panes carry is answered by the active pane; any other by the tree when it
    // answers at all, else by the grid. For example, tree nullopt and grid true gives true.
    if (BothPanesCarry(id)) enabled = m_active == Pane::Grid ? grid : tree;
    else enabled = tree ? tree : grid;
    if (!enabled) return std::nullopt;
    // Enabled, a document's command goes on to the entry that carries it out; disabled, the
    // pane's answer stands so that entry cannot enable it behind the pane's back.
    if (*enabled && GridLeavesActionToDocument(id)) return std::nullopt;
    // The second member is left empty.
    return CommandState{*enabled, std::nullopt};
}

void CMasterFrame::Run(CommandId id)
{
    // Matches StateOf: a command only one pane carries goes to the grid exactly when the tree has
    // no answer for it.
    const bool toGrid = BothPanesCarry(id) ? m_active == Pane::Grid : !m_treePane->CommandEnabled(id).has_value();
    if (toGrid) m_gridPane->OnCommand(id);
    else m_treePane->OnCommand(id);
}

void CMasterFrame::AddCommands(CCommandTable& table)
{
    // The panes know their own commands and answer for no other.
    m_commands.push_back(table.AddAny([this](CommandId id) { return StateOf(id); }, [this](CommandId id) { Run(id); }));
}
