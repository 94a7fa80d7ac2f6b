// The wastebasket's commands over the job window: emptying it for good (the ten tables packed
// after), restoring jobs and tests out of it into a job the user picks, and its options. The
// policy itself (CWastebasket) holds only the flags and the node; what these commands change
// is the tree's and the grid's state and, through the document, the tables. The dialogs, the
// animation and the progress window come in from the windows, so tests script them.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/TestDeletion.h"
#include "seams/IPickers.h"

class CJobTreeState;
class CTestGridState;
class IBusyAnimation;
class IJobWindowDocument;
class IProgramServices;
class IProgress;
class ITreePane;
struct JobNode;

// The two flags the options dialog shows; the age is not among them.
struct WastebasketFlags {
    bool deleteDirectly = false;
    bool confirm = true;
};

struct WastebasketDialogs {
    // The restore dialog, nothing preselected: OK hands the job picked to `restore` and closes
    // once it returns, so that the dialog stays until the restore is on the disk; anything but
    // OK restores nothing. Null: no restore happens.
    std::function<void(const std::function<void(const JobChoice&)>& restore)> pickTarget;
    // The options dialog over the current flags; nullopt for anything but OK.
    std::function<std::optional<WastebasketFlags>(const WastebasketFlags&)> editOptions;
};

class CWastebasketCommands {
public:
    // None is owned; all outlive the commands.
    CWastebasketCommands(IProgramServices& program, CJobTreeState& tree, CTestGridState& grid, ITreePane& pane,
                         IJobWindowDocument& doc);

    void SetDialogs(WastebasketDialogs dialogs) { m_dialogs = std::move(dialogs); }
    // The animation while the wastebasket is emptied (null: none).
    void SetAnimation(IBusyAnimation* animation) { m_animation = animation; }
    // The restore's progress window (null factory: none).
    void SetProgress(CaptionedProgressFactory makeProgress) { m_makeProgress = std::move(makeProgress); }

    // Deletes everything below the wastebasket node for good, under the deletion animation,
    // then packs and reindexes the ten tables. Asks nothing, whatever the confirm flag says.
    void Empty();
    // Deletes the node's child jobs (deepest first), its tests (their rows leave the grid while
    // the job is current) and the node itself; the wastebasket node stays.
    void DeleteJobTree(JobNode* node);
    // The options dialog; OK stores the two flags, the age keeps its value.
    void EditOptions();

    // The restore command: of the grid's selected rows (the current row when none is selected)
    // or of the tree's selected jobs (the current job when none is selected).
    void RestoreSelected(bool fromGrid);
    // The grid's current row, or the tree's current job, into the picked job.
    void RestoreSingle(bool fromGrid);
    // The selected rows or jobs into the picked job, under a progress window counting them.
    void Restore(bool fromGrid);
    // One row's test into the job with `targetKey`; its row leaves the grid and both jobs'
    // pictures follow. False when nothing moved.
    bool RestoreTest(int row, const std::string& targetKey);
    // One job with its branch below `target`; never the wastebasket job, never into its own
    // branch. False when nothing moved (the node then stays where it was).
    bool RestoreJob(JobNode* node, JobNode* target);

private:
    // Runs `restore` on the node of the job picked in the restore dialog, found by its key,
    // while the dialog stays open; nothing when the dialog was cancelled or no node has that key.
    void WithPickedTarget(const std::function<void(JobNode* target)>& restore);
    // Restore's moves, each counted on `bar`.
    void RestoreEach(bool fromGrid, JobNode* target, IProgress& bar);
    // The selected jobs that a move into `target` takes, in tree order: not the wastebasket,
    // not the target or a job above it, and not a job whose moving ancestor takes it along.
    std::vector<JobNode*> JobsToRestore(JobNode* target) const;
    void RemoveGridRow(int row);

    IProgramServices& m_program;
    CJobTreeState& m_tree;
    CTestGridState& m_grid;
    ITreePane& m_pane;
    IJobWindowDocument& m_doc;
    WastebasketDialogs m_dialogs;
    IBusyAnimation* m_animation = nullptr;
    CaptionedProgressFactory m_makeProgress;
};
