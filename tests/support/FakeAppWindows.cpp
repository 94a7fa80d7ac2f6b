#include "support/FakeAppWindows.h"

#include "core/TessaraDoc.h"

bool FakeAppWindows::CreateMainFrame(const IntRect& rcWindow)
{
    if (failMainFrame) return false;
    frameMade = true;
    rect = rcWindow;
    return true;
}

bool FakeAppWindows::RunNewDatabaseDialog(std::string& folder)
{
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
    tree = std::make_unique<FakeTreePane>();
    CMasterRecord root{};
    UMaster& master = doc.GetMasterTable();
    master.PushPosition();
    if (master.ReadNode(root, "0000001")) tree->SetCurrentNode(tree->Add("0000001", root[rec::MasName], nullptr));
    master.PopPosition(true);
    doc.m_pTreePane = tree.get();
    ++jobWindowsOpened;
    return true;
}

void FakeAppWindows::CloseJobWindow()
{
    tree.reset();
}

namespace {
// A progress window that only counts itself.
class CountedProgress : public CNoProgress {
public:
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
