// Closes a window when the program receives SIGTERM or SIGHUP, the way the Exit command does,
// so that settings and the error log are written as at any exit, and ends every event loop,
// also those of dialogs a running command opens afterwards.
#pragma once
#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

class CCloseOnSignal : public QObject {
    Q_OBJECT
public:
    explicit CCloseOnSignal(QWidget* window);
    bool IsActive() const { return m_pNotifier != nullptr; }

private:
    QPointer<QWidget> m_pWindow;
    QSocketNotifier* m_pNotifier = nullptr;
};
