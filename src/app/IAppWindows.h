// The application's windows as its core sees them, in one small interface per concern: the
// main frame with its menus and the splash, the shell's dialogs (the two pickers of the open
// and create roads, the font dialog, the About box), the job window of an open database, the
// wait cursor and the shared progress window, and the application's printer. The Qt shell
// implements them all; tests use a scripted fake.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "seams/Geometry.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"

class CTessaraDoc;
class IAppPrinter;

// A display font as the font dialog shows and answers it.
struct FontChoice {
    std::string face;
    int tenthsOfPoint = 0;  // the size: 80 is 8 points
    int weight = 400;       // 100 to 900; 400 normal, 700 bold
};

// The main frame with its menus and toolbar, and the splash.
class IAppFrame {
public:
    virtual ~IAppFrame() = default;
    // Makes the main frame at the saved rectangle (maximised when it has no positive size),
    // with the language library's menus and toolbar. False ends start-up without a message.
    virtual bool CreateMainFrame(const IntRect& rcWindow) = 0;
    virtual void ShowSplash() = 0;
    virtual void ShowMainWindow() = 0;
    // The rectangle to store when the main frame goes; nullopt when there is none.
    virtual std::optional<IntRect> MainWindowRect() const = 0;
    // Puts the current language library's menus and toolbar in place (after a load or switch).
    virtual void ResetMenus() = 0;
    // Shows the recent database folders in the File menu, newest first.
    virtual void SetRecentFiles(const std::vector<std::string>& folders) = 0;
    // Sets the check mark of the save-settings menu item.
    virtual void SetSaveSettingsCheck(bool checked) = 0;
};

// The shell's own dialogs: the pickers of the open and create roads, the font dialog and the
// About box.
class IAppDialogs {
public:
    virtual ~IAppDialogs() = default;
    // The new-database dialog with `folder` preset; true for OK with the folder as typed.
    virtual bool RunNewDatabaseDialog(std::string& folder) = 0;
    // The folder picker; nullopt when cancelled.
    virtual std::optional<std::string> PickFolder() = 0;
    // The system's font dialog preset with `preset`, screen fonts only; nullopt when cancelled.
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& preset) = 0;
    // The About box, modal over the main window.
    virtual void ShowAboutBox() = 0;
};

// The job window of an open database.
class IAppJobWindow {
public:
    virtual ~IAppJobWindow() = default;
    // Opens the job window of an open document; its panes register with the document and the
    // tree shows the Master table with the root current. False when it cannot be made.
    virtual bool OpenJobWindow(CTessaraDoc& doc) = 0;
    // Closes the job window; its panes leave the document first.
    virtual void CloseJobWindow() = 0;
    // The length unit or the display font changed: the open job window takes them from the
    // settings again, before its grid is refreshed or its panes renew their fonts.
    virtual void DisplayOptionsChanged() = 0;
};

// What the user sees while long work runs: the wait cursor and the shared progress window.
class IAppBusy {
public:
    virtual ~IAppBusy() = default;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // A modeless progress window over the main window with the caption of `captionId`, shown
    // at once; null when it cannot be made.
    virtual std::unique_ptr<IProgress> MakeProgressDialog(StringId captionId) = 0;
    // Lets the window events that are waiting run (long serial receives call it).
    virtual void PumpWaitingMessages() = 0;
};

// Where the application's printer is kept.
class IAppPrinterSource {
public:
    virtual ~IAppPrinterSource() = default;
    // The printer every print and preview starts from, made for the system's default printer
    // when first asked; null where there is none.
    virtual IAppPrinter* Printer() = 0;
};

// All of it, for the application object, which reaches every window; declares nothing of its
// own.
class IAppWindows : public IAppFrame,
                    public IAppDialogs,
                    public IAppJobWindow,
                    public IAppBusy,
                    public IAppPrinterSource {};
