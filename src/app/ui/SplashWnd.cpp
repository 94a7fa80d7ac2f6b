#include "app/ui/SplashWnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kAboveCentre = 12;
}  // namespace

CSplashWnd::CSplashWnd(QWidget* parentFrame, int bitmapId, int timeoutMs)
    : QWidget(parentFrame, parentFrame ? Qt::Widget : Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_nBitmapId(bitmapId), m_nTimeout(timeoutMs), m_pParent(parentFrame)
{
    setObjectName("splash");
    setAttribute(Qt::WA_DeleteOnClose);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashWnd::OnTimer);
}

QPoint CSplashWnd::Placement(QSize parent, QSize picture)
{
    // Example: a parent of 800x600 and a picture of 400x300 give (200, 138).
    return {(parent.width() - picture.width()) / 2, (parent.height() - picture.height()) / 2 - kAboveCentre};
}

bool CSplashWnd::Create()
{
    if (!m_Dib.LoadFromResource(m_nBitmapId)) return false;
    const QSize size = CDib::GetBitmapSize(m_Dib.Image());
    if (m_pParent) {
        move(Placement(m_pParent->size(), size));
        m_pParent->installEventFilter(this);
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        // With no primary screen, the area equals the picture, so the window goes to (0, 0).
        QSize area = screen ? screen->size() : size;
        move((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    }
    setFixedSize(size);
    show();
    raise();
    // repaint() paints at once, so the picture appears before control returns to the event loop.
    repaint();
    // When the single-shot timer fires, OnTimer closes the window, and WA_DeleteOnClose then
    // deletes the object.
    m_timer.start(m_nTimeout);
    return true;
}

void CSplashWnd::OnTimer() { close(); }

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pParent && event->type() == QEvent::Resize)
        move(Placement(m_pParent->size(), CDib::GetBitmapSize(m_Dib.Image())));
    // Returning false lets the parent still handle its own resize.
    return false;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize size = CDib::GetBitmapSize(m_Dib.Image());
    const IntRect whole{0, 0, size.width(), size.height()};
    // Source and target rectangles are both the whole picture, so it is drawn unscaled at the
    // widget's origin.
    m_Dib.Draw(painter, &whole, &whole);
}
