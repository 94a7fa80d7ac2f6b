#include "browse/ui/MasterFrame.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "browse/JobWindowDocument.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/TreePane.h"

namespace {
constexpr int kTreeWidth = 200;    // pixels, the tree column's first width
constexpr int kTreeMinWidth = 10;  // pixels
}  // namespace

CMasterFrame::CMasterFrame(IJobWindowDocument& doc, ProgressFactory makeProgress, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_treeState(doc),
      m_gridState(&doc.RowKeys()),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_treePane(new CTreePane(doc, m_treeState, m_splitter)),
      m_gridPane(new CGridPane(doc, m_gridState, std::move(makeProgress), m_splitter))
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
    m_splitter->setSizes({kTreeWidth, width() > kTreeWidth ? width() - kTreeWidth : kTreeWidth});
    connect(m_treePane, &CTreePane::commandRequested, this, &CMasterFrame::commandRequested);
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
    m_treeState.RemoveObserver(this);
    delete m_splitter;
    m_doc.SetJobTree(nullptr);
    m_doc.SetTestGrid(nullptr);
    // The document's row keys stay as the grid left them.
    m_gridState.SetRowKeys(nullptr);
}

void CMasterFrame::SetBusyAnimation(IBusyAnimation* animation) { m_treePane->SetBusyAnimation(animation); }

void CMasterFrame::ResetMenu() { m_treePane->SwapMenu(); }

void CMasterFrame::AddCommands(CCommandTable& table)
{
    // The job tree knows its own commands and answers for no other.
    m_commands.push_back(table.AddAny(
        [this](CommandId id) -> std::optional<CommandState> {
            if (std::optional<bool> enabled = m_treePane->CommandEnabled(id)) return CommandState{*enabled, std::nullopt};
            return std::nullopt;
        },
        [this](CommandId id) { m_treePane->OnCommand(id); }));
}
