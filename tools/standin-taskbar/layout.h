#pragma once

#include "options.h"

#include <vector>

namespace standin {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The notification area is the clock plus a strip of this many pixels on its left that holds
// a few fake tray icons, so the clock never touches the area's left edge.
inline constexpr int kTrayIconsWidth = 44;

// Where the windows go. The taskbar is in root coordinates, the notification area in the
// taskbar's, the clock and the icons in the notification area's. The notification area fills
// the taskbar's height at its right end; the clock sits at the area's right end, centred
// vertically.
struct Layout {
    Rect taskbar;
    Rect notify;
    Rect clock;
    std::vector<Rect> trayIcons;
};

// The whole layout for a screen: the taskbar spans its full width along the bottom (or top).
Layout layoutForScreen(const Options& options, int screenWidth, int screenHeight);

// The layout inside a taskbar of the given size, for when a window manager resizes it.
Layout layoutInTaskbar(const Options& options, const Rect& taskbar);

} // namespace standin
