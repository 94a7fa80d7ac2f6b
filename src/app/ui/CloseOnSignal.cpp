#include "app/ui/CloseOnSignal.h"

#include <QSocketNotifier>
#include <QWidget>

#include "platform/SignalPipe.h"

CCloseOnSignal::CCloseOnSignal(QWidget* window) : QObject(window), m_pWindow(window)
{
    int fd = signal_pipe::Install();
    if (fd < 0) return;
    m_pNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] {
        signal_pipe::Drain();
        if (m_pWindow) m_pWindow->close();
    });
}
