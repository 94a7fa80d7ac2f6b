// The tester commands' windows on Qt: the port dialog and the tester-id dialog over the owner
// window, and what the shell lends: the wait cursor, the progress windows and the event pump.
#pragma once
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/LanguageFileSource.h"
#include "tester/ITesterWindows.h"

class CCloseWatch;
class CLanguageFile;
class IProgramServices;
class QWidget;

// What the windows take from the shell, which owns all of it and outlives them.
struct TesterWindowServices {
    LanguageFileSource texts;  // asked at each dialog: a language switch replaces the file
    std::function<IProgress*(std::uint32_t captionId)> createProgress;  // the shared window
    std::function<void()> destroyProgress;
    std::function<std::unique_ptr<IProgress>(std::uint32_t captionId)> makeProgress;  // one of its own
    std::function<void()> beginWaitCursor;
    std::function<void()> endWaitCursor;
    std::function<void()> pumpWaitingMessages;
};

class CTesterWindows : public ITesterWindows {
public:
    // `owner` is the dialogs' parent; a close asked of it ends the waits on the line. `program`
    // outlives the windows.
    CTesterWindows(IProgramServices& program, TesterWindowServices services, QWidget* owner);
    ~CTesterWindows() override;
    CTesterWindows(const CTesterWindows&) = delete;
    CTesterWindows& operator=(const CTesterWindows&) = delete;

    std::optional<PortChoice> RunSerialPortDialog(const PortDialogRequest& request) override;
    void ShowTesterId(const TesterIdTexts& texts) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    IProgress* CreateProgressDialog(StringId captionId) override;
    void DestroyProgressDialog() override;
    std::unique_ptr<IProgress> MakeProgressDialog(StringId captionId) override;
    bool PumpWhileWaiting() override;

private:
    const CLanguageFile* Texts() const;

    IProgramServices& m_program;
    TesterWindowServices m_services;
    QPointer<QWidget> m_owner;
    QPointer<CCloseWatch> m_closeWatch;
};
