/*
 * Opens the two dialogs modally over the owner and forwards the cursor, progress and pump calls to
 * the shell's functions; when one of these is empty, its call does nothing or gives null. A close
 * watch on the owner turns a close request into the stop answer of PumpWhileWaiting.
 */
#include "tester/ui/TesterWindows.h"

#include <QWidget>

#include "seams/IProgress.h"
#include "tester/ui/CloseWatch.h"
#include "tester/ui/SerialPortDialog.h"
#include "tester/ui/TesterIDDialog.h"

CTesterWindows::CTesterWindows(IProgramServices& program, TesterWindowServices services, QWidget* owner)
    : m_program(program), m_services(std::move(services)), m_owner(owner)
{
    // Without an owner there is no watch, and PumpWhileWaiting never asks the wait to stop.
    if (owner) m_closeWatch = new CCloseWatch(owner);
}

// The watch is the owner's child; if the owner has already deleted it, the QPointer is null and
// deleting it does nothing.
CTesterWindows::~CTesterWindows() { delete m_closeWatch.data(); }

const CLanguageFile* CTesterWindows::Texts() const
{
    return m_services.texts ? m_services.texts() : nullptr;
}

std::optional<PortChoice> CTesterWindows::RunSerialPortDialog(const PortDialogRequest& request)
{
    CSerialPortDialog dialog(m_program, request, Texts(), m_owner.data());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.CurrentChoice();
}

void CTesterWindows::ShowTesterId(const TesterIdTexts& texts)
{
    CTesterIDDialog dialog(texts, Texts(), m_owner.data());
    dialog.exec();
}

void CTesterWindows::BeginWaitCursor()
{
    if (m_services.beginWaitCursor) m_services.beginWaitCursor();
}

void CTesterWindows::EndWaitCursor()
{
    if (m_services.endWaitCursor) m_services.endWaitCursor();
}

IProgress* CTesterWindows::CreateProgressDialog(StringId captionId)
{
    return m_services.createProgress ? m_services.createProgress(captionId) : nullptr;
}

void CTesterWindows::DestroyProgressDialog()
{
    if (m_services.destroyProgress) m_services.destroyProgress();
}

std::unique_ptr<IProgress> CTesterWindows::MakeProgressDialog(StringId captionId)
{
    return m_services.makeProgress ? m_services.makeProgress(captionId) : nullptr;
}

bool CTesterWindows::PumpWhileWaiting()
{
    if (m_services.pumpWaitingMessages) m_services.pumpWaitingMessages();
    return m_closeWatch && m_closeWatch->Closing();
}
