/*
 * Turns the options and a taskbar size into rectangles for the windows and fake icons. A screen
 * size is first reduced to a taskbar rectangle, which then takes the same path as a resized
 * taskbar. Nothing is kept between calls.
 */
#include "layout.h"

#include <algorithm>

namespace standin {
namespace {

constexpr int kTrayIconCount = 2;
constexpr int kTrayIconSize = 16;
constexpr int kTrayIconSpacing = 4;
// A gap leads, and one follows each icon: 4 + 2 * (16 + 4) = 44.
static_assert(kTrayIconSpacing + kTrayIconCount * (kTrayIconSize + kTrayIconSpacing) == kTrayIconsWidth);

} // namespace

Layout layoutInTaskbar(const Options& options, const Rect& taskbar)
{
    Layout layout;
    layout.taskbar = taskbar;

    const int clockWidth = options.withClock ? options.clockWidth : 0;
    layout.notify.width = kTrayIconsWidth + clockWidth;
    layout.notify.height = taskbar.height;
    layout.notify.x = std::max(0, taskbar.width - layout.notify.width);
    layout.notify.y = 0;

    if (options.withClock) {
        layout.clock.width = options.clockWidth;
        layout.clock.height = options.clockHeight;
        layout.clock.x = layout.notify.width - options.clockWidth;
        layout.clock.y = (taskbar.height - options.clockHeight) / 2;
    }

    // Height 20 gives 12 px icons, centred in their 16 px slots at x 6 and 26; at height 8 or less
    // there are none.
    const int iconSize = std::min(kTrayIconSize, taskbar.height - 2 * kTrayIconSpacing);
    if (iconSize > 0) {
        for (int i = 0; i < kTrayIconCount; ++i) {
            const int slot = kTrayIconSpacing + i * (kTrayIconSize + kTrayIconSpacing);
            layout.trayIcons.push_back(Rect{slot + (kTrayIconSize - iconSize) / 2,
                                            (taskbar.height - iconSize) / 2, iconSize, iconSize});
        }
    }
    return layout;
}

Layout layoutForScreen(const Options& options, int screenWidth, int screenHeight)
{
    const int height = std::min(options.taskbarHeight, screenHeight);
    const Rect taskbar{0, options.alongTop ? 0 : screenHeight - height, screenWidth, height};
    return layoutInTaskbar(options, taskbar);
}

} // namespace standin
