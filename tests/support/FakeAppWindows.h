// The application's windows in memory: records what the user would have seen (main frame,
// splash, menus, recent list, check mark) and answers the pickers as told. Its job window is
// the real tree state built from the document, as the job window builds it when it opens.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/IAppWindows.h"
#include "browse/DocumentJobWindow.h"
#include "browse/JobTreeState.h"
#include "seams/IAppPrinter.h"
#include "support/FakeTreePane.h"

// The application's printer: the printer, paper and orientation last put on it (none until then).
class FakePrinter : public IAppPrinter {
public:
    void SetPaperAndOrientation(int paperSize, int orientationCode) override
    {
        paper = paperSize;
        orientation = orientationCode;
        ++applied;
    }
    void SelectPrinter(const std::string& name) override { device = name; }
    int paper = 0, orientation = 0, applied = 0;
    std::string device;
};

class FakeAppWindows : public IAppWindows {
public:
    bool CreateMainFrame(const IntRect& rcWindow) override;
    void ShowSplash() override { ++splashes; }
    void ShowMainWindow() override { mainShown = true; }
    std::optional<IntRect> MainWindowRect() const override { return frameMade ? std::optional(rect) : std::nullopt; }
    void ResetMenus() override { ++menuResets; }
    void SetRecentFiles(const std::vector<std::string>& folders) override { recentShown = folders; }
    void SetSaveSettingsCheck(bool checked) override { saveChecked = checked; }
    bool RunNewDatabaseDialog(std::string& folder) override;
    std::optional<std::string> PickFolder() override;
    bool OpenJobWindow(CTessaraDoc& doc) override;
    void CloseJobWindow() override;
    void DisplayOptionsChanged() override { ++optionChanges; }
    std::optional<FontChoice> ChooseFont(const FontChoice& preset) override
    {
        fontPresets.push_back(preset);
        return fontAnswer;
    }
    void ShowAboutBox() override { ++aboutBoxes; }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    std::unique_ptr<IProgress> MakeProgressDialog(StringId captionId) override;
    void PumpWaitingMessages() override { ++pumps; }
    IAppPrinter* Printer() override { return hasPrinter ? &printer : nullptr; }

    // Answers in turn; when they run out, the dialogs are cancelled.
    std::deque<std::optional<std::string>> newDatabaseAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    bool failMainFrame = false;
    bool hasPrinter = true;
    FakePrinter printer;
    std::optional<FontChoice> fontAnswer;  // nullopt: the font dialog is cancelled

    bool frameMade = false;
    IntRect rect;                           // as created; tests move it
    std::vector<std::string> newDatabasePresets;
    std::vector<std::string> recentShown;
    bool saveChecked = false;
    bool mainShown = false;
    int splashes = 0;
    int menuResets = 0;
    int waitDepth = 0;
    int jobWindowsOpened = 0;
    int pumps = 0;
    int optionChanges = 0;
    int aboutBoxes = 0;
    std::vector<FontChoice> fontPresets;
    std::vector<StringId> progressCaptions;  // one per progress window made
    int progressAlive = 0;                   // progress windows not yet destroyed
    // The open job window: the document as it reads it, its tree and the tree's view; null
    // while none is open.
    std::unique_ptr<CDocumentJobWindow> jobWindow;
    std::unique_ptr<CJobTreeState> tree;
    std::unique_ptr<FakeTreePane> treePane;
};
