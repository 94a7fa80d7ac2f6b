// Notes that a window was asked to close (by the user, or by SIGTERM through the shell), so
// that the waits on the serial line end instead of holding the program open.
#pragma once
#include <QObject>

class QEvent;
class QWidget;

class CCloseWatch : public QObject {
public:
    // Watches `window` until either goes; the watch is its child.
    explicit CCloseWatch(QWidget* window);
    bool Closing() const { return m_bClosing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bClosing = false;
};
