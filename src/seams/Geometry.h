// Plain rectangles shared by the core and the windows, with no window system behind them.
#pragma once

// Four edges of a rectangle, in whatever unit the holder states.
struct IntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const IntRect&) const = default;
};
