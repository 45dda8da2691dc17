#pragma once

// The size the clock window takes when it docks into the taskbar clock, in the clock's own
// device pixels: 14/15 of the clock's height, and 14/15 of its width plus two pixels of the
// scale, rounded down. At 96 dpi that is 14 twips for each pixel of the clock (60 x 30 gives
// 58 x 28); the proportion holds at every scale, so the window fits inside any clock at least
// 30 pixels of the scale wide (every taskbar clock is) from its top-left corner.
// Plain C++ on purpose: the Windows backend's tests check the same arithmetic.

#include "platform/nativewindows.h"

#include <cmath>
#include <cstdint>

namespace mdlClock {

struct DockSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const DockSize&, const DockSize&) = default;
};

// scale is the device pixels per logical pixel of the clock's screen (1 at 96 dpi).
inline DockSize dockSize(const platform::ScreenRect& clock, double scale)
{
    // A sum of whole numbers and a multiple of a scale such as 1.1 need not come out whole
    // in floating point; a hair's margin keeps an exact result from rounding down past it.
    constexpr double kMargin = 1e-9;
    const auto down = [](double value) {
        return value <= 0 ? 0 : static_cast<std::int32_t>(std::floor(value + kMargin));
    };
    const double width = static_cast<double>(clock.right) - clock.left;
    const double height = static_cast<double>(clock.bottom) - clock.top;
    return { down((width * 14 + 30 * scale) / 15), down(height * 14 / 15) };
}

// The docked window's rectangle on the screen, in device pixels: the clock's top-left corner.
inline platform::ScreenRect dockedRect(const platform::ScreenRect& clock, double scale)
{
    const DockSize size = dockSize(clock, scale);
    return { clock.left, clock.top, clock.left + size.width, clock.top + size.height };
}

// The size a tray icon asks for: what the docking gives a clock of 60 x 30 pixels of the scale,
// one as tall as a panel's icons (58 x 28 at 96 dpi).
inline DockSize trayIconSize(double scale)
{
    const auto extent = [scale](int pixels) { return static_cast<std::int32_t>(std::floor(pixels * scale + 0.5)); };
    return dockSize({ 0, 0, extent(60), extent(30) }, scale);
}

// The largest whole number of logical pixels whose device extent lies within device pixels,
// for a toolkit that sizes a window to its logical size times the scale rounded to the nearest
// pixel (halves up). A window can only take whole logical sizes: where the scale does not
// divide the device size, this is the largest window that still fits.
inline std::int32_t logicalExtentWithin(std::int32_t device, double scale)
{
    if (device <= 0 || scale <= 0)
        return 0;
    const auto deviceExtent = [scale](std::int32_t logical) {
        return static_cast<std::int32_t>(std::floor(logical * scale + 0.5));
    };
    auto logical = static_cast<std::int32_t>(std::floor(device / scale)) + 1;
    while (logical > 0 && deviceExtent(logical) > device)
        --logical;
    return logical;
}

} // namespace mdlClock
