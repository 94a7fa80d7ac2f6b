// The left pane of the job window: the job tree over the tree's state, registered with the
// document as the tree's view. It builds the tree when it starts, swaps the job popup of the
// main menu for the current job, carries out the job commands of the menus and of the tree's
// context menu, and has the grid follow the current job. It takes the drops on the tree (jobs
// from the tree, test rows from the grid) and finds jobs by name.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "browse/GridLoader.h"
#include "core/LanguageFileSource.h"
#include "seams/CommandIds.h"
#include "seams/ITreePane.h"

class CJobTreeState;
class QAction;
class CTree;
class CWastebasketCommands;
class IBusyAnimation;
class IJobWindowDocument;
class IProgramServices;
struct JobNode;

class CTreePane : public QWidget, public ITreePane {
    Q_OBJECT
public:
    // The state and `program` outlive the pane.
    CTreePane(IProgramServices& program, IJobWindowDocument& doc, CJobTreeState& state, QWidget* parent = nullptr);
    // Stores the current job's name for the next job window and leaves the document.
    ~CTreePane() override;

    // Registers with the document and builds the tree.
    void OnInitialUpdate();
    // The animation that plays while selected jobs are deleted (not owned; null: none).
    void SetBusyAnimation(IBusyAnimation* animation) { m_animation = animation; }
    // The wastebasket's restore, empty and options commands (not owned; null: they do nothing).
    void SetWastebasket(CWastebasketCommands* wastebasket) { m_wastebasket = wastebasket; }

    // Carries out one of the pane's job commands (add, edit, select all, select current job,
    // delete, paste tests, and the wastebasket's); false for any other command, which goes on
    // to the document.
    bool OnCommand(CommandId command);
    // Whether the pane's command is enabled now; nullopt for a command the pane does not
    // carry out.
    std::optional<bool> CommandEnabled(CommandId command) const;
    // Puts the job popup for the current job (inside the wastebasket or not) into the main
    // window's menu bar, unless the grid is the active pane.
    void SwapMenu();
    // Whether the tree is the job window's active pane (unset: always).
    void SetActiveQuery(std::function<bool()> isActive) { m_isActive = std::move(isActive); }

    // Deletes the job for good or moves it into the wastebasket; false when the tables refused.
    bool DeleteNode(JobNode* node);
    // The state's search by text, over the nodes inside collapsed branches only when asked.
    JobNode* FindNodeByText(JobNode* start, const std::string& text, bool matchCase, bool hiddenOnly) const;

    // Opens the program's find dialog for the jobs (or brings it up, now searching here).
    void OnFind();
    // From the current job's row on: the first job whose name begins with the text becomes the
    // current and only selected job, its branch opened, and the grid shows its tests; without
    // one the user hears a beep. The text and options are kept for the next find.
    void FindNext(const std::string& text, bool down, bool matchCase);
    // The progress window of a long find (null: none), and where the dialog's texts come from.
    void SetFindProgress(ProgressFactory makeProgress) { m_findProgress = std::move(makeProgress); }
    void SetLanguageSource(LanguageFileSource texts) { m_texts = std::move(texts); }
    CTree& Tree() { return *m_tree; }

    void ExpandJob(const std::string& key, bool expand) override;
    void ExpandRoot() override;
    void RefreshFonts() override;
    // The menu follows the new current job, and so does the grid.
    void OnCurrentNodeChanged() override;
    void OnLanguageChanged() override {}

signals:
    // A command chosen in the tree's context menu or the job popup that the pane does not
    // carry out itself; the window that owns the commands carries it out.
    void commandRequested(int command);

protected:
    // A pane that comes into view in a main window puts its job popup into the menu bar.
    void showEvent(QShowEvent* event) override;
    // Drops on the tree, passed on to it in its viewport's coordinates; only our own job
    // window's drags are taken.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The pane's own command, or else on to the window that owns the commands.
    void Dispatch(CommandId command);

    IProgramServices& m_program;
    IJobWindowDocument& m_doc;
    CJobTreeState& m_state;
    CTree* m_tree;
    IBusyAnimation* m_animation = nullptr;
    CWastebasketCommands* m_wastebasket = nullptr;
    std::function<bool()> m_isActive;
    ProgressFactory m_findProgress;
    LanguageFileSource m_texts;
};
