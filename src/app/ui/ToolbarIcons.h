// The pictures of the toolbar's buttons: the desktop's icon theme by the freedesktop name of
// each command, else the copies of those pictures the program carries, so that it looks the
// same on a desktop without a theme.
#pragma once
#include <QIcon>

#include "seams/CommandIds.h"

// The sizes, in pixels, at which the program's own copies exist (16 and 24, each also for a
// scale factor of 2).
inline constexpr int kToolbarIconSizes[] = {16, 24, 32, 48};

// A null icon when no name is known for the command.
QIcon ToolbarIcon(CommandId command);
