// The job window of an open database: a splitter with the job tree on the left and the test
// grid on the right. It owns the states of both, which it hands to the document and to the
// panes that show them. The tree column starts 200 pixels wide and never shrinks below 10.
// The pane that last took the focus is the active one (the tree at first): a command both
// panes carry out goes to it, and its popup stands in the menu bar.
#pragma once
#include <QWidget>
#include <memory>
#include <vector>

#include "browse/GridLoader.h"
#include "browse/JobTreeState.h"
#include "browse/TestDeletion.h"
#include "browse/TestGridState.h"
#include "browse/WastebasketCommands.h"
#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"

class CGridPane;
class CTreePane;
class IBusyAnimation;
class IJobWindowDocument;
class IProgramServices;
class QSplitter;

class CMasterFrame : public QWidget, private IJobTreeStateObserver {
    Q_OBJECT
public:
    enum class Pane { Tree, Grid };

    // Builds both panes, builds the tree and loads the grid for the current job. `program`
    // outlives the window.
    CMasterFrame(IProgramServices& program, IJobWindowDocument& doc, ProgressFactory makeProgress,
                 QWidget* parent = nullptr);
    // The panes go first, while the state they show still exists; the document forgets both.
    ~CMasterFrame() override;

    CJobTreeState& TreeState() { return m_treeState; }
    CTestGridState& GridState() { return m_gridState; }
    CTreePane& TreePane() { return *m_treePane; }
    CGridPane& GridPane() { return *m_gridPane; }
    // The animation that plays while selected jobs are deleted (not owned; null: none).
    void SetBusyAnimation(IBusyAnimation* animation);
    // The progress window of the grid's deletions and of the wastebasket's restores.
    void SetDeletionProgress(CaptionedProgressFactory makeProgress);
    // The wastebasket's restore and options dialogs.
    void SetWastebasketDialogs(WastebasketDialogs dialogs) { m_wastebasket->SetDialogs(std::move(dialogs)); }
    CWastebasketCommands& Wastebasket() { return *m_wastebasket; }
    // The progress window of a long find in either pane, and where the find dialog's texts
    // come from.
    void SetFindProgress(const ProgressFactory& makeProgress);
    void SetLanguageSource(const LanguageFileSource& texts);
    Pane ActivePane() const { return m_active; }
    // Makes the pane active: its popup goes into the menu bar.
    void SetActivePane(Pane pane);
    // After the main window rebuilt its menu bar from the job window's menu (a language
    // switch): the job popup follows the current job again.
    void ResetMenu();
    // Puts the job window's commands in the program's table for as long as the window lives.
    void AddCommands(CCommandTable& table);

signals:
    // A command of the tree's context menu or job popup that the job window does not carry out.
    void commandRequested(int command);
    // The tree's current job changed, by the user or by a command.
    void currentJobChanged();
    // The other pane became active: the commands' states follow it.
    void activePaneChanged();

private:
    void CurrentChanged(JobNode*) override;
    void OnFocusChanged(QWidget* now);
    // The commands' state and action as the active pane decides them.
    std::optional<CommandState> StateOf(CommandId id) const;
    void Run(CommandId id);

    IJobWindowDocument& m_doc;
    CJobTreeState m_treeState;
    CTestGridState m_gridState;
    std::vector<CCommandTable::Registration> m_commands;
    QSplitter* m_splitter;
    CTreePane* m_treePane;
    CGridPane* m_gridPane;
    std::unique_ptr<CWastebasketCommands> m_wastebasket;  // over both panes' states
    Pane m_active = Pane::Tree;
    LanguageFileSource m_texts;  // the display dialog's texts
};
