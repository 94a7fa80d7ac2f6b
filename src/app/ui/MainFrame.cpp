#include "app/ui/MainFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "app/TestCountText.h"
#include "database/ProgramGlobals.h"

CMainFrame::CMainFrame()
    : m_pMessagePane(new QLabel(this)), m_pTestCountPane(new QLabel(this)), m_pToolBar(new QToolBar(this))
{
    setObjectName("mainFrame");
    setWindowTitle(QStringLiteral("KORV"));
    m_pToolBar->setObjectName("toolbar");
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    menuBar()->setObjectName("menuBar");

    m_pMessagePane->setObjectName("messagePane");
    m_pTestCountPane->setObjectName("testCountPane");
    m_pTestCountPane->setMinimumWidth(100);
    m_pTestCountPane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_pMessagePane, 1);
    statusBar()->addPermanentWidget(m_pTestCountPane);
    UpdateTestCount(std::nullopt);
}

void CMainFrame::PlaceWindow(const WindowRect& rc)
{
    int width = rc.right - rc.left;
    int height = rc.bottom - rc.top;
    if (width > 0 && height > 0) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        move(rc.left, rc.top);
        resize(width, height);
    } else {
        // A size of its own first, for desktops without a window manager to maximise it.
        if (QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableSize() * 3 / 4);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

CMainFrame::WindowRect CMainFrame::CurrentWindowRect() const
{
    // pos() is the outer corner and size() the inner size: PlaceWindow puts back exactly this.
    QRect r(pos(), size());
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::string CMainFrame::GetStatusText() const { return m_pMessagePane->text().toStdString(); }

void CMainFrame::SetStatusText(const std::string& text)
{
    m_pMessagePane->setText(QString::fromStdString(text));
    m_pMessagePane->repaint();  // callers are in the middle of long work: show it now
}

void CMainFrame::SetStatusTextId(std::uint32_t stringId) { SetStatusText(theGlobals.String(stringId)); }

void CMainFrame::ResetMenus()
{
    // The language library's main menu is installed here once it exists; the job window puts
    // its own menu back on top of it.
}

void CMainFrame::UpdateTestCount(std::optional<long> count)
{
    m_pTestCountPane->setText(QString::fromStdString(TestCountText(count)));
}
