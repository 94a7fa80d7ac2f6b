// The windows of the application's tester commands as the commands see them: the port dialog,
// the tester-id dialog, the wait cursor and the progress windows. The Qt runner implements it;
// the commands' tests use a scripted fake.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "seams/StringIds.h"
#include "tester/PortText.h"

class IProgress;

// A baud text and a port text ("COM%d:") as the port dialog shows and returns them.
struct PortChoice {
    std::string baud;
    std::string port;
};

// What the port dialog offers: the serial driver's ports with their devices, in order, and
// its baud rates, the saved texts to preselect, and what its Identify and Modem test buttons
// run on the current choice.
struct PortDialogRequest {
    std::vector<PortEntry> ports;
    std::vector<long> baudRates;
    PortChoice initial;
    std::function<void(const PortChoice&)> identify;
    // true: a modem answered; nullopt: the port would not open, and the user has been told why.
    std::function<std::optional<bool>(const PortChoice&)> modemTest;
};

// What the tester-id dialog shows, read-only.
struct TesterIdTexts {
    std::string modelName;
    std::string testerId;
    std::string serialNumber;
    std::string port;
    std::string baud;
};

class ITesterWindows {
public:
    virtual ~ITesterWindows() = default;
    // The port dialog; the chosen texts as the combos hold them on OK, nullopt on Cancel.
    virtual std::optional<PortChoice> RunSerialPortDialog(const PortDialogRequest& request) = 0;
    virtual void ShowTesterId(const TesterIdTexts& texts) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The application's shared progress window with the caption of `captionId`, made anew;
    // null when it could not be made.
    virtual IProgress* CreateProgressDialog(StringId captionId) = 0;
    virtual void DestroyProgressDialog() = 0;
    // A progress window of the command's own; null when it could not be made.
    virtual std::unique_ptr<IProgress> MakeProgressDialog(StringId captionId) = 0;
    // What a wait on the line runs while no progress window is up: lets the waiting window
    // events run, and answers true when the program is asked to close.
    virtual bool PumpWhileWaiting() = 0;
};
