// The start-up picture: shown over the main window, it closes and deletes itself when its time
// is up.
#pragma once
#include <QTimer>
#include <QWidget>

#include "reports/ui/Dib.h"

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    // `bitmapId` is kept for callers that name one; the picture is always the program's own.
    CSplashWnd(QWidget* parentFrame, int bitmapId, int timeoutMs);

    // Loads and shows the picture and starts the time-out; false (and no window) when the
    // picture cannot be loaded. Afterwards the object owns itself.
    bool Create();
    // Where the picture goes: 12 pixels above the centre of the parent (in its coordinates,
    // so a larger picture starts left of or above its edge and is clipped), or the centre of
    // the screen without a parent.
    static QPoint Placement(QSize parent, QSize picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Keeps the place over the parent when the parent gets its real size after the splash
    // was made (a window is sized when it is first shown).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTimer();

    int m_nBitmapId;
    int m_nTimeout;
    CDib m_Dib;
    QWidget* m_pParent;
    QTimer m_timer;
};
