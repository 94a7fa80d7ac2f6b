#include "browse/JobDeletion.h"

#include <vector>

#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "database/ProgramServices.h"
#include "database/Wastebasket.h"
#include "platform/TextFormat.h"
#include "seams/IProgress.h"
#include "seams/ITreePane.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {

// The wastebasket job as a new database holds it.
constexpr const char* kWastebasketName = "Wastebasket";
constexpr const char* kWastebasketType = "T";
constexpr int kDeletedFromTree = 2;

}  // namespace

JobNode* MakeWastebasketJob(IProgramServices& program, CJobTreeState& tree, IJobCommands& doc)
{
    if (JobNode* bin = tree.GetWastebasketNode()) return bin;
    JobNode* root = tree.GetRootNode();
    if (!root) {
        program.Errors().Report(mb::kIconStop, program.String(ids::kNoCurrentJob));
        return nullptr;
    }
    const std::string key = doc.WriteJob(kWastebasketName, kWastebasketType, root->key);
    if (key.empty()) return nullptr;  // the writer has shown why
    JobNode* bin = tree.InsertNode(key, kWastebasketName, node_flags::kWastebasket, root);
    if (!bin) {
        program.Errors().Report(mb::kIconStop, program.String(ids::kTreeBuildFailed));
        return nullptr;
    }
    tree.MarkNode(root, 1);
    return bin;
}

JobDeleteOutcome DeleteJobNode(IProgramServices& program, CJobTreeState& tree, IJobCommands& doc, JobNode* node)
{
    if (!node) return JobDeleteOutcome::Refused;
    CWastebasket& policy = doc.Wastebasket();
    const bool permanent = tree.IsInWastebasket(node) || policy.m_bDeleteDirectly;
    const std::string key = node->key;
    JobNode* parent = node->parent;

    if (permanent) {
        if (!doc.DeleteJob(key)) return JobDeleteOutcome::Refused;
        tree.DeselectSubtree(node);
        tree.DeleteNode(node);
        if (parent && parent->children.empty()) tree.MarkNode(parent, 0);
        return JobDeleteOutcome::Deleted;
    }

    JobNode* bin = MakeWastebasketJob(program, tree, doc);
    JobNode* moved = nullptr;
    const int result = bin ? tree.MoveSubtree(moved, node, bin, true) : 1;
    // The row moved and the tree, rebuilt from the tables, shows it in the wastebasket.
    if (result == CJobTreeState::kMoveRebuilt) return JobDeleteOutcome::Moved;
    if (result != 0) {
        // Whatever was copied goes again: the job is shown once, where it was.
        if (moved) tree.DeleteNode(moved);
        return JobDeleteOutcome::Kept;
    }
    tree.MarkNode(bin, 1);
    tree.DeselectSubtree(node);
    tree.DeleteNode(node);
    if (parent && parent->children.empty()) tree.MarkNode(parent, 0);
    return JobDeleteOutcome::Moved;
}

void DeleteSelectedJobNodes(IProgramServices& program, CJobTreeState& tree, ITreePane& pane, IJobCommands& doc,
                            IBusyAnimation* animation)
{
    doc.ClearRecallLists();
    if (animation) animation->Start(kDeleteAnimation, program.String(ids::kAnimateDeleting));
    // One command, whatever the number of jobs: on the disk together, synced once.
    doc.AsOneCommand([&] {
        // Each deletion or move takes its node out of the tree, so the first selected node is
        // then the next one; a node that stays is deselected instead.
        for (JobNode* node = tree.GetFirstSelected(); node; node = tree.GetFirstSelected()) {
            const JobDeleteOutcome outcome = DeleteJobNode(program, tree, doc, node);
            if (outcome == JobDeleteOutcome::Refused || outcome == JobDeleteOutcome::Kept) tree.SelectNode(node, false);
            if (animation) animation->Tick();
        }
        if (animation) animation->Stop();
        // Deletions for good leave their rows marked in the tables until they are packed.
        if (doc.Wastebasket().m_bDeleteDirectly) doc.PackAndReindex();
    });
    tree.SelectAll(false);
    pane.OnCurrentNodeChanged();
    doc.SetLastDeleteSource(kDeletedFromTree);
}

void ConfirmAndDeleteJobSelection(IProgramServices& program, CJobTreeState& tree, ITreePane& pane, IJobCommands& doc,
                                  IBusyAnimation* animation)
{
    doc.ClearRecallLists();
    // A selected root comes first in tree order.
    JobNode* first = tree.GetFirstSelected();
    if (!first || first == tree.GetRootNode()) return;
    const bool ask = !tree.IsInWastebasket(first) || doc.Wastebasket().m_bConfirm;
    if (ask && ShowMessage(program.UserInterface(), program.String(ids::kDeleteJobsQuestion),
                           mb::kYesNo | mb::kIconQuestion) != mb::kIdYes)
        return;
    DeleteSelectedJobNodes(program, tree, pane, doc, animation);
}

void DeleteJobCommand(IProgramServices& program, CJobTreeState& tree, ITreePane& pane, IJobCommands& doc,
                      IBusyAnimation* animation)
{
    if (tree.GetSelectedCount() > 0) {
        ConfirmAndDeleteJobSelection(program, tree, pane, doc, animation);
        return;
    }
    JobNode* node = tree.GetCurrentNode();
    if (!node || node == tree.GetRootNode()) return;
    const bool ask = !tree.IsInWastebasket(node) || doc.Wastebasket().m_bConfirm;
    const std::string question = FormatInserts(program.String(ids::kDeleteJobQuestion), {node->text});
    if (ask && ShowMessage(program.UserInterface(), question, mb::kYesNo | mb::kIconQuestion) != mb::kIdYes)
        return;
    // The wastebasket it may make and the move into it are one command.
    doc.AsOneCommand([&] { DeleteJobNode(program, tree, doc, node); });
    pane.OnCurrentNodeChanged();
}
