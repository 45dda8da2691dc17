#pragma once

// The size the clock window takes when it docks into the taskbar clock: 14 twips for every
// pixel of the clock's rectangle, plus 30 twips of width. The factor is 14, not the 15 twips
// of a 96-dpi pixel, so the face is a little smaller than the clock it covers.
// Plain C++ on purpose: the Windows backend's tests check the same arithmetic.

#include "platform/nativewindows.h"

#include <cstdint>

namespace mdlClock {

struct DockSizeTwips {
    float width = 0;
    float height = 0;
};

constexpr DockSizeTwips dockSizeTwips(const platform::ScreenRect& clock)
{
    // The products and the sum are 32-bit integers, converted to floats afterwards.
    const std::int32_t height = (clock.bottom - clock.top) * 14;
    const std::int32_t width = (clock.right - clock.left) * 14 + 30;
    return { static_cast<float>(width), static_cast<float>(height) };
}

} // namespace mdlClock
