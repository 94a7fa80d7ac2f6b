/*
 * Notes a Close event on the watched window and lets every event pass on unchanged.
 */
#include "tester/ui/CloseWatch.h"

#include <QEvent>
#include <QWidget>

CCloseWatch::CCloseWatch(QWidget* window) : QObject(window)
{
    window->installEventFilter(this);
}

bool CCloseWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Close) m_bClosing = true;
    return false;
}
