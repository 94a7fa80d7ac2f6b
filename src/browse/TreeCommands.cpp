#include "browse/TreeCommands.h"

#include "browse/JobDeletion.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"

namespace {
// Add and edit act on the current job, and never inside the wastebasket.
bool CurrentOutsideWastebasket(const CJobTreeState& tree)
{
    return tree.GetCurrentNode() && !tree.IsInWastebasket(tree.GetCurrentNode());
}
}  // namespace

std::optional<bool> TreeCommandEnabled(CommandId command, const TreeCommandState& s)
{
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
    case cmd::ID_EDIT_FIND:
        return s.rowsShown > 1;
    default:
        return std::nullopt;
    }
}

bool RunTreeCommand(CommandId command, CJobTreeState& tree, ITreePane& pane, IJobWindowDocument& doc,
                    IBusyAnimation* animation)
{
    switch (command) {
    case cmd::kAddJob:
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
        DeleteJobCommand(tree, pane, doc, animation);
        return true;
    default:
        return false;
    }
}
