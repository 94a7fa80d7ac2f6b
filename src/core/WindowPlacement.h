// Where the main window opens on a screen: a saved rectangle brought back inside the screen
// (it may come from another monitor or another scale factor), and the first start's share.
#pragma once
#include "seams/Geometry.h"

// `window` shrunk to the screen's size where it is larger, then moved as little as it takes
// to lie inside `screen`. Both in the same pixels; `screen` is the screen's available area.
IntRect FitOnScreen(const IntRect& window, const IntRect& screen);
// The first start's rectangle: three quarters of the screen each way, centred on it.
IntRect FirstStartRect(const IntRect& screen);
