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
    });
}
