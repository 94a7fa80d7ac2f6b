/*
 * Rectangle arithmetic for the main window: clamping a saved rectangle into a screen area, and a
 * centred three-quarter rectangle.
 */
#include "core/WindowPlacement.h"

#include <algorithm>

IntRect FitOnScreen(const IntRect& window, const IntRect& screen)
{
    const int width = std::min(window.right - window.left, screen.right - screen.left);
    const int height = std::min(window.bottom - window.top, screen.bottom - screen.top);
    // For example, on a screen from 0 to 1920 a 400-wide window at left 1800 is clamped to 1520.
    const int left = std::clamp(window.left, screen.left, screen.right - width);
    const int top = std::clamp(window.top, screen.top, screen.bottom - height);
    return {left, top, left + width, top + height};
}

IntRect FirstStartRect(const IntRect& screen)
{
    // Integer division: a 1366-wide screen gives width 1024 and a left offset of 171.
    const int width = (screen.right - screen.left) * 3 / 4;
    const int height = (screen.bottom - screen.top) * 3 / 4;
    const int left = screen.left + (screen.right - screen.left - width) / 2;
    const int top = screen.top + (screen.bottom - screen.top - height) / 2;
    return {left, top, left + width, top + height};
}
