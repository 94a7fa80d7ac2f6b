#include "app/ui/MainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "app/ui/ProgramTitle.h"
#include "app/ui/ToolbarIcons.h"
#include "core/LanguageFile.h"
#include "core/TestCountText.h"
#include "core/WindowPlacement.h"
#include "database/ProgramGlobals.h"

namespace {
constexpr int kToolbarPicture = 16;  // pixels: the toolbar bitmap holds the pictures side by side

QString MenuText(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

CMainFrame::CMainFrame()
    : m_pMessagePane(new QLabel(this)), m_pTestCountPane(new QLabel(this)), m_pToolBar(new QToolBar(this))
{
    setObjectName("mainFrame");
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    m_pToolBar->setObjectName("toolbar");
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    menuBar()->setObjectName("menuBar");
    setAcceptDrops(true);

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
    // The screen the rectangle's centre lies on, else the primary one.
    QScreen* screen = QGuiApplication::screenAt(QPoint(rc.left + width / 2, rc.top + height / 2));
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const IntRect available{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    if (width > 0 && height > 0) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        // Saved on another monitor or at another scale factor, it may no longer fit.
        const IntRect placed = area.isEmpty() ? IntRect{rc.left, rc.top, rc.right, rc.bottom}
                                              : FitOnScreen({rc.left, rc.top, rc.right, rc.bottom}, available);
        move(placed.left, placed.top);
        resize(placed.right - placed.left, placed.bottom - placed.top);
    } else {
        // A size of its own first, for desktops without a window manager to maximise it.
        if (!area.isEmpty()) {
            const IntRect first = FirstStartRect(available);
            move(first.left, first.top);
            resize(first.right - first.left, first.bottom - first.top);
        }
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

void CMainFrame::ResetMenus() { LoadMenus(m_menuId, m_accelId); }

void CMainFrame::PostBackupDone(bool succeeded)
{
    // Handled from the event loop, as the posted message was: the backup has returned first.
    QMetaObject::invokeMethod(this, [this, succeeded] { emit BackupDone(succeeded); }, Qt::QueuedConnection);
}

void CMainFrame::PostRestoreDone(bool succeeded, bool reopen, const std::string& folder)
{
    const QString path = QString::fromStdString(folder);
    QMetaObject::invokeMethod(
        this, [this, succeeded, reopen, path] { emit RestoreDone(succeeded, reopen, path); }, Qt::QueuedConnection);
}

QAction* CMainFrame::NewAction(CommandId command, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(static_cast<uint>(command));
    action->setObjectName(QStringLiteral("command%1").arg(command));
    connect(action, &QAction::triggered, this, [this, command] { emit CommandChosen(command); });
    // Held by the window too, so that its shortcut works while a popup that showed it was
    // swapped out of the menu bar.
    addAction(action);
    m_actions.push_back(action);
    return action;
}

void CMainFrame::AddItems(QWidget* menu, const std::vector<MenuItem>& items)
{
    auto* qmenu = static_cast<QMenu*>(menu);
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            qmenu->addSeparator();
            break;
        case MenuItem::Kind::Popup: {
            QMenu* sub = qmenu->addMenu(MenuText(item.text));
            connect(sub, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
            AddItems(sub, item.items);
            break;
        }
        case MenuItem::Kind::Command:
            if (item.command == cmd::ID_FILE_MRU_FILE1 && !m_recent.empty()) {
                for (std::size_t i = 0; i < m_recent.size(); ++i)
                    // An "&" in a folder's name is shown, not taken for the item's mnemonic.
                    qmenu->addAction(NewAction(cmd::ID_FILE_MRU_FILE1 + static_cast<CommandId>(i),
                                               QStringLiteral("&%1 %2").arg(i + 1).arg(
                                                   MenuText(m_recent[i]).replace('&', QStringLiteral("&&")))));
            } else {
                qmenu->addAction(NewAction(item.command, MenuText(item.text)));
            }
            break;
        }
    }
}

bool CMainFrame::LoadMenus(ResourceId menuId, ResourceId accelId)
{
    const CLanguageFile* file = m_language ? m_language() : nullptr;
    m_bLoaded = true;
    m_menuId = menuId;
    m_accelId = accelId;
    menuBar()->clear();
    m_pToolBar->clear();
    for (QAction* action : m_actions) {
        removeAction(action);  // its shortcut goes at once, not only when it is deleted
        action->deleteLater();
    }
    m_actions.clear();
    const Menu* menu = file ? file->GetMenu(menuId) : nullptr;
    const std::vector<ToolbarButton>* toolbar = file ? file->GetToolbar(res::kToolbarMain) : nullptr;
    if (!menu || !toolbar) return false;

    for (const MenuItem& popup : menu->items) {
        if (popup.kind != MenuItem::Kind::Popup) continue;
        QMenu* top = menuBar()->addMenu(MenuText(popup.text));
        connect(top, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        AddItems(top, popup.items);
    }
    for (const Accelerator& accel : file->GetAccelerators(accelId))
        if (QAction* action = MenuAction(accel.command)) action->setShortcut(QKeySequence(QString::fromStdString(accel.key)));

    QPixmap pictures;
    if (const std::vector<std::uint8_t>* bytes = file->GetBitmap(res::kBitmapToolbar))
        pictures.loadFromData(bytes->data(), static_cast<uint>(bytes->size()));
    for (const ToolbarButton& button : *toolbar) {
        if (button.command == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        // The command's prompt string is the status-bar text, a line break and the tooltip.
        const QString prompt = QString::fromStdString(file->String(button.command));
        QString tip = prompt.section('\n', 1);
        if (tip.isEmpty())
            if (QAction* menuAction = MenuAction(button.command)) tip = menuAction->text().remove('&');
        QAction* action = NewAction(button.command, tip);
        action->setToolTip(tip);
        action->setStatusTip(prompt.section('\n', 0, 0));
        QIcon icon = ToolbarIcon(button.command);
        // A button the program has no picture name for shows the language file's own.
        if (icon.isNull() && !pictures.isNull())
            icon = QIcon(pictures.copy(button.image * kToolbarPicture, 0, kToolbarPicture, kToolbarPicture));
        action->setIcon(icon);
        m_pToolBar->addAction(action);
    }
    UpdateCommandStates();
    emit MenusRebuilt();
    return true;
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& folders)
{
    m_recent = folders;
    if (m_bLoaded) ResetMenus();
}

void CMainFrame::SetStateQuery(StateQuery query)
{
    m_query = std::move(query);
    UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates()
{
    for (QAction* action : m_actions) {
        CommandState state = m_query ? m_query(action->data().toUInt()) : CommandState{};
        // The recent placeholder of an empty list stays grey, as its text is not a folder.
        if (action->data().toUInt() == cmd::ID_FILE_MRU_FILE1 && m_recent.empty()) state.enabled = false;
        action->setEnabled(state.enabled);
        action->setCheckable(state.checked.has_value());
        if (state.checked) action->setChecked(*state.checked);
    }
}

QAction* CMainFrame::MenuAction(CommandId command) const
{
    for (QAction* action : m_actions)
        if (action->data().toUInt() == command) return action;
    return nullptr;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Each dropped folder is opened in turn, as a database folder.
    QStringList folders;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) folders << url.toLocalFile();
    if (folders.isEmpty()) return;
    event->acceptProposedAction();
    emit FoldersDropped(folders);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    emit Closing();
    QMainWindow::closeEvent(event);
}

void CMainFrame::UpdateTestCount(std::optional<long> count)
{
    m_pTestCountPane->setText(QString::fromStdString(TestCountText(count)));
}
