#include "browse/TreeCommands.h"

#include "browse/JobDeletion.h"
#include "browse/JobWindowDocument.h"

namespace {
// Add and edit act on the current job, and never inside the wastebasket.
bool CurrentOutsideWastebasket(ITreePane& pane)
{
    TreeNode node = nullptr;
    return pane.GetCurrentNode(node) && !pane.IsInWastebasket(node);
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
    default:
        return std::nullopt;
    }
}

bool RunTreeCommand(CommandId command, ITreePane& pane, IJobWindowDocument& doc, IBusyAnimation* animation)
{
    switch (command) {
    case cmd::kAddJob:
        if (CurrentOutsideWastebasket(pane)) doc.OnAddJob();
        return true;
    case cmd::kEditJob:
        if (CurrentOutsideWastebasket(pane)) doc.OnEditJob();
        return true;
    case cmd::ID_EDIT_SELECT_ALL:
        pane.SelectAll(true);
        return true;
    case cmd::kSelectCurrentJob: {
        TreeNode node = nullptr;
        if (pane.GetCurrentNode(node)) pane.SelectNode(node, true);
        return true;
    }
    case cmd::kDelete:
        DeleteJobCommand(pane, doc, animation);
        return true;
    default:
        return false;
    }
}
