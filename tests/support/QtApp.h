// The one QApplication of the window tests, made on first use (offscreen, from the test
// environment), a wait that lets events run until a condition holds, and acting on the next
// modal dialog from inside its event loop. Answers still waiting when a test ends are dropped
// with it, and a modal window that nothing answers fails the test and is closed, so that a
// window test never hangs.
#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

void EnsureQtApp();
// The owner of the answers waiting for a dialog; emptied at the end of every test.
QObject* PendingDialogAnswers();
// Processes events until `done` is true or `ms` pass; returns `done()`. The default only ends a
// hang: a loaded machine can take seconds for what takes milliseconds alone.
inline constexpr int kHangMs = 120000;
bool WaitFor(const std::function<bool()>& done, int ms = kHangMs);
// For QTest's waits, whose own default of five seconds a loaded machine can exceed.
inline constexpr int kWindowWaitMs = kHangMs;

// Acts on the dialog of class T once it is the modal window (a dialog it opens over another
// is waited for while the other is still the modal one).
template <typename T>
void OnNextDialog(std::function<void(T*)> act)
{
    auto* timer = new QTimer(PendingDialogAnswers());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

// Acts on the next modal window, whatever its class.
inline void OnNextModal(std::function<void(QWidget*)> act) { OnNextDialog<QWidget>(std::move(act)); }
