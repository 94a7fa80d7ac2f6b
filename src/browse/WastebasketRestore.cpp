// Restoring tests and jobs out of the wastebasket into a job the user picks. Restore works on
// any job but the wastebasket itself, so outside it the same command moves ordinary jobs and
// tests.
#include <memory>
#include <vector>

#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/TestGridState.h"
#include "browse/WastebasketCommands.h"
#include "database/ErrorList.h"
#include "database/ProgramServices.h"
#include "platform/TextFormat.h"
#include "seams/IProgress.h"
#include "seams/ITreePane.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {
constexpr const char* kWastebasketSource = "Wastebasket";
}  // namespace

void CWastebasketCommands::RestoreSelected(bool fromGrid)
{
    const bool several = fromGrid ? !m_grid.GetSelectedRows().empty() : m_tree.GetSelectedCount() > 0;
    if (several) Restore(fromGrid);
    else RestoreSingle(fromGrid);
}

void CWastebasketCommands::WithPickedTarget(const std::function<void(JobNode* target)>& restore)
{
    if (!m_dialogs.pickTarget) return;
    m_dialogs.pickTarget([&](const JobChoice& picked) {
        // By its key: by name, "Job1" would also find a "Job10" that comes first.
        if (JobNode* target = m_tree.FindNodeByKey(picked.key)) restore(target);
    });
}

void CWastebasketCommands::RestoreSingle(bool fromGrid)
{
    // Nothing to restore asks no question.
    if (fromGrid ? m_grid.CurrentRow() < 0
                 : !m_tree.GetCurrentNode() || m_tree.GetCurrentNode() == m_tree.GetWastebasketNode())
        return;
    WithPickedTarget([&](JobNode* target) {
        if (fromGrid) {
            RestoreTest(m_grid.CurrentRow(), target->key);
            return;
        }
        // The current job has gone from its place: the menu and the grid follow the new one.
        if (RestoreJob(m_tree.GetCurrentNode(), target)) m_pane.OnCurrentNodeChanged();
    });
}

void CWastebasketCommands::Restore(bool fromGrid)
{
    std::unique_ptr<IProgress> progress;
    if (m_makeProgress) {
        progress = m_makeProgress(ids::kItemsProgressCaption);
        if (!progress) {
            // The restore goes on without its window.
            if (IUserInterface* ui = m_program.UserInterface())
                ui->MessageBox(m_program.String(ids::kOutOfMemory), "", mb::kOk);
            m_program.Errors().Add(ids::kOutOfMemory, "%s %d", kWastebasketSource, __LINE__);
        }
    }
    CNoProgress none;
    IProgress& bar = progress ? *progress : none;
    WithPickedTarget([&](JobNode* target) {
        // One command, whatever the number of rows or jobs: on the disk together, synced once.
        m_doc.AsOneCommand([&] { RestoreEach(fromGrid, target, bar); });
        m_doc.RefreshGrid();
    });
}

void CWastebasketCommands::RestoreEach(bool fromGrid, JobNode* target, IProgress& bar)
{
    auto show = [this, &bar](std::size_t done, std::size_t all) {
        bar.SetMessage(FormatInserts(m_program.String(ids::kItemsProgressCount),
                                     {std::to_string(done), std::to_string(all)}));
    };
    if (fromGrid) {
        const std::string targetKey = target->key;
        const std::vector<int> rows = m_grid.GetSelectedRows();
        bar.SetRange(0, static_cast<long long>(rows.size()));
        bar.SetStep(1);
        std::size_t done = 0;
        // From the last row up: removing a row never shifts one still to be moved.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            RestoreTest(*row, targetKey);
            bar.StepIt();
            show(++done, rows.size());
        }
    } else {
        const std::vector<JobNode*> jobs = JobsToRestore(target);
        bar.SetRange(0, static_cast<long long>(jobs.size()));
        bar.SetStep(1);
        std::size_t done = 0;
        for (JobNode* job : jobs) {
            show(++done, jobs.size());
            RestoreJob(job, target);
            bar.StepIt();
        }
        m_tree.SelectAll(false);
        m_pane.OnCurrentNodeChanged();
    }
}

bool CWastebasketCommands::RestoreTest(int row, const std::string& targetKey)
{
    JobNode* current = m_tree.GetCurrentNode();
    if (!current) return false;
    const std::string key = m_grid.GetRowKey(row);
    // A test already in the target job stays, and so does its row.
    if (key.empty() || targetKey.empty() || targetKey == current->key) return false;
    if (!m_doc.MoveTest(key, targetKey)) return false;  // the writer has shown why
    RemoveGridRow(row);
    m_tree.UpdateNodePicture(current, m_doc.JobHasTests(current->key) ? 1 : 0);
    m_tree.UpdateNodePicture(m_tree.FindNodeByKey(targetKey), 1);
    return true;
}

bool CWastebasketCommands::RestoreJob(JobNode* node, JobNode* target)
{
    // The wastebasket job stays: the policy's node would otherwise point at a deleted one.
    if (!node || !target || node == m_tree.GetWastebasketNode()) return false;
    JobNode* parent = node->parent;
    JobNode* moved = nullptr;
    if (m_tree.MoveSubtree(moved, node, target, true) != 0) {
        // Whatever was copied goes again: the job is shown once, where it was.
        if (moved) m_tree.DeleteNode(moved);
        return false;
    }
    m_tree.MarkNode(target, 1);
    m_tree.DeselectSubtree(node);
    m_tree.DeleteNode(node);
    if (parent && parent->children.empty()) m_tree.MarkNode(parent, 0);
    return true;
}

std::vector<JobNode*> CWastebasketCommands::JobsToRestore(JobNode* target) const
{
    // The wastebasket never moves, nor does a job the target lies in (it cannot go below
    // itself), so neither carries a selected job along.
    auto moves = [this, target](const JobNode* node) {
        if (node == m_tree.GetWastebasketNode()) return false;
        for (const JobNode* p = target; p; p = p->parent)
            if (p == node) return false;
        return true;
    };
    std::vector<JobNode*> jobs;
    for (JobNode* node = m_tree.GetFirstSelected(); node; node = m_tree.GetNextSelected(node)) {
        if (!moves(node)) continue;
        bool carried = false;
        for (const JobNode* p = node->parent; p && !carried; p = p->parent) carried = p->selected && moves(p);
        if (!carried) jobs.push_back(node);
    }
    return jobs;
}
