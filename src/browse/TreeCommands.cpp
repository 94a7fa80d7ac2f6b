/*
 * Decides which of the job tree pane's commands are enabled and carries them out. Job adding,
 * editing, pasting and deletion go to the document or the deletion helper, and restoring, emptying
 * and options go to CWastebasketCommands. A command a function does not know yields nullopt or
 * false, so the caller can pass it on.
 */
#include "browse/TreeCommands.h"

#include "browse/JobDeletion.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/WastebasketCommands.h"

namespace {
// Add and edit act on the current job, and never inside the wastebasket.
bool CurrentOutsideWastebasket(const CJobTreeState& tree)
{
    return tree.GetCurrentNode() && !tree.IsInWastebasket(tree.GetCurrentNode());
}
}  // namespace

std::optional<bool> TreeCommandEnabled(CommandId command, const TreeCommandState& s)
{
    if (!s.tablesOpen && command != cmd::kWastebasketOptions) {
        // A default state has tablesOpen true, so this recursion stops after one step and only
        // tells whether the pane owns the command. Owned commands are disabled, the rest stay
        // nullopt, and the options stay enabled while the tables are closed.
        const std::optional<bool> open = TreeCommandEnabled(command, TreeCommandState{});
        return open ? std::optional<bool>(false) : std::nullopt;
    }
    switch (command) {
    case cmd::kAddJob:
        return true;
    case cmd::kEditJob:
        return s.jobType != 'R' && s.jobType != 'T' && s.rowsShown > 0;
    case cmd::ID_EDIT_SELECT_ALL:
    case cmd::kSelectCurrentJob:
        return s.rowsShown > 0;
    case cmd::kDelete:
        return s.hasCurrentNode && !s.currentInWastebasket;
    case cmd::kRestoreFromWastebasket:
        return s.hasCurrentNode && s.jobType != 'T';
    case cmd::kEmptyWastebasket:
    case cmd::kWastebasketOptions:
        return true;
    case cmd::ID_EDIT_FIND:
        return s.rowsShown > 1;
    case cmd::ID_EDIT_PASTE:
        return s.clipboardHasTests;
    default:
        return std::nullopt;
    }
}

bool RunTreeCommand(IProgramServices& program, CommandId command, CJobTreeState& tree, ITreePane& pane,
                    IJobWindowDocument& doc, IBusyAnimation* animation, CWastebasketCommands* wastebasket)
{
    switch (command) {
    case cmd::kAddJob:
        // The command counts as handled even when there is no current job or it lies in the
        // wastebasket.
        if (CurrentOutsideWastebasket(tree)) doc.OnAddJob();
        return true;
    case cmd::kEditJob:
        if (CurrentOutsideWastebasket(tree)) doc.OnEditJob();
        return true;
    case cmd::ID_EDIT_SELECT_ALL:
        tree.SelectAll(true);
        return true;
    case cmd::kSelectCurrentJob:
        tree.SelectNode(tree.GetCurrentNode(), true);
        return true;
    case cmd::kDelete:
        DeleteJobCommand(program, tree, pane, doc, animation);
        return true;
    case cmd::ID_EDIT_PASTE:
        doc.PasteTests();
        return true;
    case cmd::kRestoreFromWastebasket:
        // False restores the tree's selected jobs rather than the grid's rows.
        if (wastebasket) wastebasket->RestoreSelected(false);
        return true;
    case cmd::kEmptyWastebasket:
        // No question, also when the options ask to confirm deletions.
        if (wastebasket) wastebasket->Empty();
        return true;
    case cmd::kWastebasketOptions:
        if (wastebasket) wastebasket->EditOptions();
        return true;
    default:
        return false;
    }
}
