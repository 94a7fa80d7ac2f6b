/*
 * Deletes the grid's selected test rows, either moving them to the wastebasket job or deleting
 * them for good. OnDelete asks through ConfirmAndDeleteSelection, which takes permanence from the
 * wastebasket options. DeleteSelectedTests then runs DeleteSelection inside one document command.
 * That deletes row by row from the bottom up under an optional progress window, then updates node
 * pictures and packs the tables when the options delete directly. Each removed row resets the
 * document's test count from the grid.
 */
#include "browse/TestDeletion.h"

#include <string>
#include <vector>

#include "browse/JobDeletion.h"
#include "browse/JobTreeState.h"
#include "browse/JobWindowDocument.h"
#include "browse/TestGridState.h"
#include "database/ErrorList.h"
#include "database/ProgramServices.h"
#include "database/Wastebasket.h"
#include "platform/TextFormat.h"
#include "seams/IProgress.h"
#include "seams/IUserInterface.h"

namespace {
// Handed to SetLastDeleteSource to mark the grid as the origin of the latest deletion.
constexpr int kDeletedFromGrid = 1;
}  // namespace

CTestDeletion::CTestDeletion(IProgramServices& program, CTestGridState& grid, CJobTreeState& tree,
                             IJobWindowDocument& doc, CaptionedProgressFactory makeProgress)
    : m_program(program), m_grid(grid), m_tree(tree), m_doc(doc), m_makeProgress(std::move(makeProgress))
{
}

bool CTestDeletion::CurrentInWastebasket() const
{
    // Without a current job a row counts as inside: it is never moved to a wastebasket then.
    const JobNode* current = m_tree.GetCurrentNode();
    return !current || m_tree.IsInWastebasket(current);
}

void CTestDeletion::OnDelete()
{
    if (!m_grid.GetSelectedRows().empty()) ConfirmAndDeleteSelection();
}

void CTestDeletion::ConfirmAndDeleteSelection()
{
    // Nothing is deleted without a selection or a current tree node.
    if (m_grid.GetSelectedRows().empty() || !m_tree.GetCurrentNode()) return;
    const CWastebasket& policy = m_doc.Wastebasket();
    bool permanent = true;
    const auto confirmed = [this] {
        return ShowMessage(m_program.UserInterface(), m_program.String(ids::kDeleteTestsQuestion),
                           mb::kYesNo | mb::kIconQuestion) == mb::kIdYes;
    };
    // Inside the wastebasket a deletion is for good and the confirm option decides whether to ask.
    // Elsewhere the user is asked each time, and the direct-delete option decides between for good
    // and moving.
    if (m_tree.IsInWastebasket(m_tree.GetCurrentNode())) {
        if (policy.m_bConfirm && !confirmed()) return;
    } else {
        if (!confirmed()) return;
        permanent = policy.m_bDeleteDirectly;
    }
    DeleteSelectedTests(permanent);
}

void CTestDeletion::DeleteSelectedTests(bool permanent)
{
    // The rows go in one command: on the disk together, synced once.
    m_doc.AsOneCommand([&] { DeleteSelection(permanent); });
}

void CTestDeletion::DeleteSelection(bool permanent)
{
    std::string jobKey;
    // The job key is read before any row goes so its node picture can be updated afterwards; an
    // empty key skips that update.
    m_doc.GetCurrentJobKey(jobKey);
    m_doc.ClearTestRecallLists();
    const std::vector<int> rows = m_grid.GetSelectedRows();
    if (rows.empty()) return;
    // Tests moved to a wastebasket that does not exist would belong to no job: make it first,
    // and delete nothing when it cannot be made.
    if (!permanent && !CurrentInWastebasket() && !MakeWastebasketJob(m_program, m_tree, m_doc)) return;

    std::unique_ptr<IProgress> progress;
    // Without a factory the rows go with no window and no cancel. A factory that answers null
    // stops the deletion before any row is removed.
    if (m_makeProgress) {
        progress = m_makeProgress(ids::kDeletingRows);
        if (!progress) {
            if (IUserInterface* ui = m_program.UserInterface())
                ui->MessageBox(m_program.String(ids::kGridOutOfMemory), "", mb::kOk);
            m_program.Errors().Add(ids::kGridOutOfMemory, "%s %d", kGridPaneSource, __LINE__);
            return;
        }
        progress->SetRange(0, static_cast<long long>(rows.size()));
        progress->SetStep(1);
    }
    // The selection is cleared only after its rows were captured above.
    m_grid.ClearSelection();
    // From the last row up: removing a row never shifts one still to be deleted.
    const std::string count = std::to_string(rows.size());
    const std::string message = m_program.String(ids::kDeletingRowsCount);
    int done = 0;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (progress) {
            // The inserts are the total first and then the running number, e.g. 5 and 1 for the
            // first of five rows.
            progress->SetMessage(FormatInserts(message, {count, std::to_string(++done)}));
            // Cancel stops before the current row; rows already removed stay removed, and the
            // picture update and packing below still run.
            if (progress->CheckCancel()) break;
        }
        DeleteTestRow(*row, permanent);
        if (progress) progress->StepIt();
    }
    if (!jobKey.empty() && !m_doc.JobHasTests(jobKey)) m_doc.UpdateCurrentNodePicture(false);
    progress.reset();
    // Deletions for good leave their rows marked in the tables until they are packed.
    if (m_doc.Wastebasket().m_bDeleteDirectly) {
        // Packing follows the direct-delete option rather than `permanent`.
        m_doc.PackAll();
        m_doc.PackAndReindex();
    }
    m_doc.SetLastDeleteSource(kDeletedFromGrid);
}

bool CTestDeletion::DeleteTestRow(int row, bool permanent)
{
    const std::string key = m_grid.GetRowKey(row);
    if (key.empty()) return false;
    if (!permanent && !CurrentInWastebasket()) {
        // A failed make or move leaves the row in the grid and answers false.
        JobNode* bin = MakeWastebasketJob(m_program, m_tree, m_doc);
        if (!bin) return false;
        const std::string binKey = bin->key;
        if (!m_doc.MoveTest(key, binKey)) return false;
        RemoveRow(row);
        // The wastebasket node's picture becomes 1 once it holds a moved test.
        m_tree.UpdateNodePicture(bin, 1);
        return true;
    }
    if (!m_doc.DeleteTest(key)) return false;
    RemoveRow(row);
    // After a deletion for good, the wastebasket node's picture becomes 0 when it no longer holds
    // tests.
    if (JobNode* bin = m_tree.GetWastebasketNode(); bin && !m_doc.JobHasTests(bin->key)) m_tree.UpdateNodePicture(bin, 0);
    return true;
}

void CTestDeletion::RemoveRow(int row)
{
    m_grid.RemoveRow(row);
    // The count is taken from the grid after the removal, so it matches the rows left.
    m_doc.SetTestCount(m_grid.GetRowCount());
}
