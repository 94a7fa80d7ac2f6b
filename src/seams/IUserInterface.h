// How the core reaches the user: message boxes, the error list's dialog and the system sounds.
// The windows implement it with Qt; tests with a scripted fake that records what was shown.
#pragma once
#include <string>
#include <vector>

// Message-box flags and answers keep the values the system was designed with, so that a
// caller's "16, stop" or "48, exclamation" reads the same here.
namespace mb {
inline constexpr unsigned kOk = 0x0;
inline constexpr unsigned kOkCancel = 0x1;
inline constexpr unsigned kAbortRetryIgnore = 0x2;
inline constexpr unsigned kYesNoCancel = 0x3;
inline constexpr unsigned kYesNo = 0x4;
inline constexpr unsigned kRetryCancel = 0x5;
inline constexpr unsigned kButtonMask = 0xF;
inline constexpr unsigned kIconStop = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconExclamation = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
inline constexpr unsigned kIconMask = 0xF0;
inline constexpr unsigned kDefButton2 = 0x100;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
}  // namespace mb

class IUserInterface {
public:
    virtual ~IUserInterface() = default;
    // A modal message box; flags combine one button set and one icon of `mb`. An empty
    // caption means the program's name. Returns one of the mb::kId answers.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // The modal list dialog: a caption and lines of plain text.
    virtual void ShowList(const std::string& caption, const std::vector<std::string>& lines) = 0;
    // The system sound for an mb icon value (0 is the default sound).
    virtual void Beep(unsigned sound) = 0;
};

// The one way to ask or tell the user: the message box through `ui`, answering the button
// pressed. Without a user interface nothing is shown and the answer is Cancel, which no
// question takes as a yes.
inline int ShowMessage(IUserInterface* ui, const std::string& text, unsigned flags, const std::string& caption = {})
{
    return ui ? ui->MessageBox(text, caption, flags) : mb::kIdCancel;
}
