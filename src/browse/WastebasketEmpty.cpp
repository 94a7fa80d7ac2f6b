// Emptying the wastebasket and the options dialog.
#include <vector>

#include "browse/JobDeletion.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/TestGridState.h"
#include "browse/WastebasketCommands.h"
#include "database/ProgramServices.h"
#include "database/Wastebasket.h"
#include "seams/IProgress.h"
#include "seams/ITreePane.h"
#include "seams/StringIds.h"

CWastebasketCommands::CWastebasketCommands(IProgramServices& program, CJobTreeState& tree, CTestGridState& grid,
                                           ITreePane& pane, IJobWindowDocument& doc)
    : m_program(program), m_tree(tree), m_grid(grid), m_pane(pane), m_doc(doc)
{
}

void CWastebasketCommands::Empty()
{
    JobNode* bin = m_tree.GetWastebasketNode();
    if (!bin) return;
    m_doc.ClearRecallLists();
    // One command, however much the wastebasket holds: on the disk together, synced once.
    m_doc.AsOneCommand([&] {
        if (m_animation) m_animation->Start(kDeleteAnimation, m_program.String(ids::kAnimateDeleting));
        DeleteJobTree(bin);
        if (m_animation) m_animation->Stop();
        // A failed pack has told the user; the reindex after it packs again what it can, and
        // rebuilds the tree and the grid.
        m_doc.PackAll();
        m_doc.PackAndReindex();
    });
    m_pane.OnCurrentNodeChanged();
}

void CWastebasketCommands::DeleteJobTree(JobNode* node)
{
    if (!node) return;
    // Each child leaves the tree as it goes, so the children are taken first; one whose
    // deletion is refused stays, and the others are still there to be taken.
    std::vector<JobNode*> children;
    for (const auto& child : node->children) children.push_back(child.get());
    for (JobNode* child : children) DeleteJobTree(child);

    const std::string key = node->key;
    if (key.empty()) return;
    // The keys first: a deletion must not move the walk it is found by.
    for (const TestRow& test : m_doc.ReadJobTests(key)) {
        if (!m_doc.DeleteTest(test.key)) continue;
        if (m_tree.GetCurrentNode() == node) RemoveGridRow(m_grid.FindKey(test.key));
        if (m_animation) m_animation->Tick();
    }
    m_tree.UpdateNodePicture(node, m_doc.JobHasTests(key) ? 1 : 0);
    if (node != m_tree.GetWastebasketNode()) DeleteJobNode(m_program, m_tree, m_doc, node);
}

void CWastebasketCommands::EditOptions()
{
    if (!m_dialogs.editOptions) return;
    CWastebasket& policy = m_doc.Wastebasket();
    const std::optional<WastebasketFlags> chosen = m_dialogs.editOptions({policy.m_bDeleteDirectly, policy.m_bConfirm});
    if (!chosen) return;
    // The age is not the dialog's: it keeps the value it was loaded with.
    policy.m_bDeleteDirectly = chosen->deleteDirectly;
    policy.m_bConfirm = chosen->confirm;
}

void CWastebasketCommands::RemoveGridRow(int row)
{
    if (m_grid.RemoveRow(row)) m_doc.SetTestCount(m_grid.GetRowCount());
}
