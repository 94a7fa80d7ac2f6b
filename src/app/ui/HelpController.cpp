/*
 * Sends every help request to a single help window. A topic number, a widget or a fixed page name
 * is turned into a path by the page-path callback, which falls back to the contents page. An
 * application-wide event filter catches F1 outside the main window. In help mode the same filter
 * turns the next click into that widget's page. It is installed in the constructor and removed in
 * the destructor.
 */
#include "app/ui/HelpController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBrowser>

#include "app/HelpTopics.h"
#include "app/ui/HelpWindow.h"

CHelpController::CHelpController(std::function<std::string(const std::string&)> pagePath,
                                 std::function<const CLanguageFile*()> texts, QWidget* mainFrame)
    : m_pagePath(std::move(pagePath)), m_texts(std::move(texts)), m_mainFrame(mainFrame)
{
    qApp->installEventFilter(this);
}

CHelpController::~CHelpController()
{
    qApp->removeEventFilter(this);
    // Override cursors stack, so a controller destroyed while in help mode would otherwise leave
    // the question-mark pointer behind.
    if (m_helpMode) QApplication::restoreOverrideCursor();
    delete m_window.data();
}

void CHelpController::ShowContents() { ShowPage(help::kContents); }

void CHelpController::ShowUsingHelp() { ShowPage(help::kUsingHelp); }

void CHelpController::ShowContextPage()
{
    QWidget* active = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    // The focus widget counts only when it lies in the active window. Otherwise the active
    // window's own page is shown, and with no active window PageFor(nullptr) gives the main
    // window's page.
    ShowPage(PageFor(focus && active && focus->window() == active ? focus : active));
}

void CHelpController::ShowHelpContext(std::uint32_t context)
{
    const char* page = help::PageOfContext(context);
    ShowPage(page ? page : help::kContents);
}

void CHelpController::EnterHelpMode()
{
    // This guard keeps set and restore balanced: a second Shift+F1 would push a second cursor that
    // one click never pops.
    if (m_helpMode) return;
    m_helpMode = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void CHelpController::LeaveHelpMode()
{
    if (!m_helpMode) return;
    m_helpMode = false;
    QApplication::restoreOverrideCursor();
}

const char* CHelpController::PageFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const char* page = help::PageOf(w->objectName().toStdString())) return page;
    return help::kMainWindow;
}

void CHelpController::ShowPage(const char* page)
{
    std::string path = m_pagePath ? m_pagePath(page) : std::string();
    // An empty path for the requested page falls back to the contents page, and if that is empty
    // too, nothing opens.
    if (path.empty() && m_pagePath) path = m_pagePath(help::kContents);
    if (path.empty()) return;
    // A window over the open dialog, if there is one: a dialog blocks every window but its own.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = m_mainFrame;
    // A help window parented elsewhere would be blocked by the open dialog, so it is deleted and
    // rebuilt under the current owner.
    if (m_window && m_window->parentWidget() != owner) delete m_window.data();
    if (!m_window) {
        const std::string contents = m_pagePath(help::kContents);
        m_window = new CHelpWindow(m_texts ? m_texts() : nullptr, QString::fromStdString(contents), owner);
    }
    m_window->Open(QString::fromStdString(path));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool CHelpController::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (m_helpMode) {
        if (event->type() == QEvent::MouseButtonPress) {
            LeaveHelpMode();
            ShowPage(PageFor(widget));
            // Returning true swallows the click, so the clicked widget does not act on it.
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            LeaveHelpMode();
            return true;
        }
        return false;
    }
    // The main window's F1 and Shift+F1 are its shortcuts; elsewhere the keys are watched here.
    if (event->type() != QEvent::KeyPress || widget->window() == m_mainFrame) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1) return false;
    if (key->modifiers() == Qt::ShiftModifier) EnterHelpMode();
    else if (key->modifiers() == Qt::NoModifier) ShowPage(PageFor(widget));
    else return false;
    return true;
}
