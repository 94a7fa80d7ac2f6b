// Puts a popup of the language file into the job popup's place of the main window's menu bar
// (the place JobPopupPosition names), titled with string 499. Both panes of the job window
// use it: the tree for the job popups, the grid for its own while it is active.
#pragma once
#include <functional>
#include <optional>

#include "seams/CommandIds.h"

class IProgramServices;
class QWidget;
struct Menu;

struct PopupCommands {
    std::function<void(CommandId)> run;
    // nullopt: not the pane's to judge, so the item stays enabled.
    std::function<std::optional<bool>(CommandId)> enabled;
};

// `inWindow` is any widget of the main window; `owner` owns the items' connections. Nothing
// happens without a menu bar, a menu, or a bar of four items or fewer.
void SwapJobPopup(IProgramServices& program, QWidget* inWindow, const Menu* menu, QWidget* owner,
                  const PopupCommands& commands);
