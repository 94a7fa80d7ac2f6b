/*
 * Implements the members of the fake windows that take more than one line. The new-database and
 * folder pickers use up their queued answers front first, and an empty queue acts as Cancel. The
 * job window is built from the real document over the real tree state, with the tree drawn into a
 * fake pane. Each progress window changes a shared counter, so a test can see how many are still
 * alive.
 */
#include "support/FakeAppWindows.h"

#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"

bool FakeAppWindows::CreateMainFrame(const IntRect& rcWindow)
{
    // A failed frame records nothing, so MainWindowRect stays empty.
    if (failMainFrame) return false;
    frameMade = true;
    rect = rcWindow;
    return true;
}

bool FakeAppWindows::RunNewDatabaseDialog(std::string& folder)
{
    // The preset is recorded before the answer is taken, so it is kept even when the dialog is
    // cancelled; a nullopt entry also cancels and leaves `folder` unchanged.
    newDatabasePresets.push_back(folder);
    if (newDatabaseAnswers.empty()) return false;
    std::optional<std::string> answer = newDatabaseAnswers.front();
    newDatabaseAnswers.pop_front();
    if (!answer) return false;
    folder = *answer;
    return true;
}

std::optional<std::string> FakeAppWindows::PickFolder()
{
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

bool FakeAppWindows::OpenJobWindow(CTessaraDoc& doc)
{
    // The window comes first because the tree state is built over it, and both the tree and the
    // pane are attached before Rebuild runs.
    jobWindow = std::make_unique<CDocumentJobWindow>(doc, nullptr);
    tree = std::make_unique<CJobTreeState>(theGlobals, *jobWindow);
    treePane = std::make_unique<FakeTreePane>();
    jobWindow->SetJobTree(tree.get());
    jobWindow->SetTreePane(treePane.get());
    tree->Rebuild();
    ++jobWindowsOpened;
    return true;
}

void FakeAppWindows::CloseJobWindow()
{
    // Detaching first means the window holds no pointers to the tree or pane while they are
    // destroyed; they are then reset in the reverse of the order OpenJobWindow made them.
    if (jobWindow) {
        jobWindow->SetJobTree(nullptr);
        jobWindow->SetTreePane(nullptr);
    }
    treePane.reset();
    tree.reset();
    jobWindow.reset();
}

namespace {
// A progress window that only counts itself.
class CountedProgress : public CNoProgress {
public:
    // `alive` is the owner's progressAlive, which goes up by one when the window is made and down
    // by one when it is destroyed; CheckCancel never cancels.
    explicit CountedProgress(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedProgress() override { --m_alive; }
    bool CheckCancel() override { return false; }

private:
    int& m_alive;
};
}  // namespace

std::unique_ptr<IProgress> FakeAppWindows::MakeProgressDialog(StringId captionId)
{
    progressCaptions.push_back(captionId);
    return std::make_unique<CountedProgress>(progressAlive);
}
