#include "browse/JobDeletion.h"

#include <vector>

#include "browse/JobWindowDocument.h"
#include "database/ProgramGlobals.h"
#include "database/Wastebasket.h"
#include "platform/TextFormat.h"
#include "seams/IProgress.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {

constexpr const char* kDeleteAnimation = "FILEDELR.AVI";

// The wastebasket job as a new database holds it.
constexpr const char* kWastebasketName = "Wastebasket";
constexpr const char* kWastebasketType = "T";

bool AskYesNo(const std::string& text)
{
    IUserInterface* ui = theGlobals.m_pUserInterface;
    return ui && ui->MessageBox(text, "", mb::kYesNo | mb::kIconQuestion) == mb::kIdYes;
}

// Makes the wastebasket job below the root. Adding a job selects it alone; the jobs the user
// selected for deletion are selected again afterwards, so none is lost from the run and the
// new wastebasket is not taken for one of them.
void MakeWastebasket(ITreePane& pane, IJobWindowDocument& doc)
{
    std::vector<TreeNode> selected;
    for (TreeNode n = pane.GetFirstSelected(); n; n = pane.GetNextSelected(n)) selected.push_back(n);
    pane.SetCurrentNode(pane.GetRootNode());
    doc.AddJobUnderCurrent(kWastebasketName, kWastebasketType, node_flags::kWastebasket);
    pane.SelectAll(false);
    for (TreeNode n : selected) pane.SelectNode(n, true);
}

}  // namespace

JobDeleteOutcome DeleteJobNode(ITreePane& pane, IJobWindowDocument& doc, TreeNode node)
{
    CWastebasket& policy = doc.Wastebasket();
    const bool permanent = pane.IsInWastebasket(node) || policy.m_bDeleteDirectly;
    const std::string key = pane.GetNodeKey(node);
    TreeNode parent = pane.GetParentNode(node);

    if (permanent) {
        if (!doc.DeleteJob(key)) return JobDeleteOutcome::Refused;
        pane.DeselectSubtree(node);
        pane.DeleteTreeNode(node);
        if (parent && pane.GetChildCount(parent) == 0) pane.MarkNode(parent, 0);
        return JobDeleteOutcome::Deleted;
    }

    if (!policy.m_hWastebasketNode) MakeWastebasket(pane, doc);
    TreeNode bin = policy.m_hWastebasketNode;
    TreeNode moved = nullptr;
    if (!bin || pane.MoveSubtree(moved, node, bin, true) != 0) {
        // Whatever was copied goes again: the job is shown once, where it was.
        if (moved) pane.DeleteTreeNode(moved);
        return JobDeleteOutcome::Kept;
    }
    pane.MarkNode(bin, 1);
    pane.DeselectSubtree(node);
    pane.DeleteTreeNode(node);
    if (parent && pane.GetChildCount(parent) == 0) pane.MarkNode(parent, 0);
    return JobDeleteOutcome::Moved;
}

void DeleteSelectedJobNodes(ITreePane& pane, IJobWindowDocument& doc, IBusyAnimation* animation)
{
    doc.ClearRecallLists();
    if (animation) animation->Start(kDeleteAnimation, theGlobals.String(ids::kAnimateDeleting));
    // Each deletion or move takes its node out of the tree, so the first selected node is
    // then the next one; a node that stays is deselected instead.
    for (TreeNode node = pane.GetFirstSelected(); node; node = pane.GetFirstSelected()) {
        const JobDeleteOutcome outcome = DeleteJobNode(pane, doc, node);
        if (outcome == JobDeleteOutcome::Refused || outcome == JobDeleteOutcome::Kept) pane.SelectNode(node, false);
        if (animation) animation->Tick();
    }
    if (animation) animation->Stop();
    pane.SelectAll(false);
    pane.OnCurrentNodeChanged();
}

void ConfirmAndDeleteJobSelection(ITreePane& pane, IJobWindowDocument& doc, IBusyAnimation* animation)
{
    doc.ClearRecallLists();
    // A selected root comes first in tree order.
    TreeNode first = pane.GetFirstSelected();
    if (!first || first == pane.GetRootNode()) return;
    const bool ask = !pane.IsInWastebasket(first) || doc.Wastebasket().m_bConfirm;
    if (ask && !AskYesNo(theGlobals.String(ids::kDeleteJobsQuestion))) return;
    DeleteSelectedJobNodes(pane, doc, animation);
}

void DeleteJobCommand(ITreePane& pane, IJobWindowDocument& doc, IBusyAnimation* animation)
{
    if (pane.GetSelectedCount() > 0) {
        ConfirmAndDeleteJobSelection(pane, doc, animation);
        return;
    }
    TreeNode node = nullptr;
    if (!pane.GetCurrentNode(node) || node == pane.GetRootNode()) return;
    const bool ask = !pane.IsInWastebasket(node) || doc.Wastebasket().m_bConfirm;
    if (ask && !AskYesNo(FormatInserts(theGlobals.String(ids::kDeleteJobQuestion), {pane.GetNodeText(node)}))) return;
    DeleteJobNode(pane, doc, node);
    pane.OnCurrentNodeChanged();
}
