#include "browse/ui/JobPopupSwap.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "browse/JobMenuSwap.h"
#include "core/LanguageFile.h"
#include "database/ProgramServices.h"
#include "seams/StringIds.h"

namespace {

QAction* WindowActionWithShortcut(const QWidget* owner, CommandId command)
{
    for (QAction* action : owner->window()->actions())
        if (action->data().toUInt() == command && !action->shortcut().isEmpty()) return action;
    return nullptr;
}

void AddItems(QMenu* menu, const std::vector<MenuItem>& items, QWidget* owner, const PopupCommands& commands)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Popup:
            AddItems(menu->addMenu(QString::fromStdString(item.text)), item.items, owner, commands);
            break;
        case MenuItem::Kind::Command: {
            const CommandId command = item.command;
            // The window's own action of a command with a shortcut key is shown as it stands:
            // the item then shows the key, and one action holds it (two would make it ambiguous).
            if (QAction* keyed = WindowActionWithShortcut(owner, command)) {
                menu->addAction(keyed);
                break;
            }
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(static_cast<uint>(command));
            action->setObjectName(QStringLiteral("command%1").arg(command));
            QObject::connect(action, &QAction::triggered, owner, [run = commands.run, command] { run(command); });
            break;
        }
        }
    }
}

void UpdateStates(QMenu* menu, const PopupCommands& commands)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu()) continue;
        // Commands the pane does not carry out are the document's to refuse; the window's own
        // actions shown here keep the state the window gave them.
        const bool own = action->parent() == menu;
        action->setEnabled(commands.enabled(action->data().toUInt()).value_or(own || action->isEnabled()));
    }
}

}  // namespace

void SwapJobPopup(IProgramServices& program, QWidget* inWindow, const Menu* menu, QWidget* owner,
                  const PopupCommands& commands)
{
    auto* main = qobject_cast<QMainWindow*>(inWindow->window());
    QMenuBar* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar || !menu || menu->items.empty()) return;

    const QList<QAction*> items = bar->actions();
    std::vector<std::string> titles;
    for (const QAction* item : items) titles.push_back(item->text().toStdString());
    const std::string title = program.String(ids::kJobMenuTitle);
    const int position = JobPopupPosition(titles, title);
    if (position < 0) return;

    auto* popup = new QMenu(QString::fromStdString(title), bar);
    popup->setObjectName("jobPopup");
    AddItems(popup, menu->items.front().items, owner, commands);
    QObject::connect(popup, &QMenu::aboutToShow, owner, [popup, commands] { UpdateStates(popup, commands); });
    QAction* old = items[position];
    bar->insertMenu(old, popup);
    bar->removeAction(old);
    // The popup it replaced belongs to the bar; its commands' actions belong to their owner.
    if (QMenu* replaced = old->menu(); replaced && replaced->parent() == bar) replaced->deleteLater();
    UpdateStates(popup, commands);
}
