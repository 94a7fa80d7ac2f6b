#include "app/ui/CloseOnSignal.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "platform/SignalPipe.h"

namespace {
constexpr int kMaxNestedDialogs = 16;  // a dialog that refuses to close must not hang the loop
}  // namespace

CCloseOnSignal::CCloseOnSignal(QWidget* window) : QObject(window), m_pWindow(window)
{
    int fd = signal_pipe::Install();
    if (fd < 0) return;
    m_pNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] {
        signal_pipe::Drain();
        // A dialog waiting for an answer is closed first, as Escape would; the window is
        // then the last one open and closing it ends the program.
        for (int i = 0; i < kMaxNestedDialogs; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) break;
            modal->close();
        }
        if (m_pWindow) m_pWindow->close();
        // Closing the last window only asks the application to quit, and a command running
        // under a dialog (an upload telling its outcome) went on to open the next one, which
        // nothing closed: the process stayed with no window and the instance lock held. Exit
        // ends every event loop now running, and any modal one opened afterwards returns at
        // once, so the command unwinds and the main loop returns with status 0.
        QCoreApplication::exit(0);
    });
}
