#include "browse/ui/MasterFrame.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "browse/ui/GridPane.h"
#include "browse/ui/TreePane.h"

namespace {
constexpr int kTreeWidth = 200;    // pixels, the tree column's first width
constexpr int kTreeMinWidth = 10;  // pixels
}  // namespace

CMasterFrame::CMasterFrame(IJobWindowDocument& doc, ProgressFactory makeProgress, QWidget* parent)
    : QWidget(parent),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_treePane(new CTreePane(doc, m_splitter)),
      m_gridPane(new CGridPane(doc, std::move(makeProgress), m_splitter))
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

    // The tree first: the grid loads the tests of the job the tree makes current.
    m_treePane->OnInitialUpdate();
    m_gridPane->OnInitialUpdate();
    m_treePane->setFocus();
}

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
