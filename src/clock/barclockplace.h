#pragma once

// Where the clock lies on a taskbar that draws its clock itself, with no window of its own for
// it (Windows 11): worked out from the visible bar alone. Plain C++, so the rules are tested
// in a table without a window system.

#include "platform/nativewindows.h"

#include <optional>

namespace mdlClock {

// The screen edge a taskbar stands along.
enum class BarEdge { Bottom, Top, Left, Right };

// The edge of monitor that the taskbar window lies along: a bar wider than high along the top
// or the bottom, whichever it is nearer to; a higher one along the left or the right.
BarEdge barEdge(const platform::ScreenRect& taskbar, const platform::ScreenRect& monitor);

// The visible bar inside a taskbar window that may be taller (or, at the side, wider) than the
// bar it shows: thickness pixels across, from the window's outer edge (the screen's edge) in.
// A thickness of 0 or more than the window's own takes the whole window.
platform::ScreenRect visibleBar(const platform::ScreenRect& taskbar, BarEdge edge, std::int32_t thickness);

// The clock's place on the visible bar, in device pixels. With b half the bar's thickness (three
// quarters of it for the small taskbar: one under 40 pixels of the scale), the clock is b x 11/3
// long and ends b x 5/24 (the show-desktop strip) before the bar's far end: the right end of a
// bar at the bottom or the top, the lower end of one at the side. Across, it fills the bar.
platform::ScreenRect barClockPlace(const platform::ScreenRect& bar, BarEdge edge, double scale);

} // namespace mdlClock
