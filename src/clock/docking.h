#pragma once

#include "clock/hostdecision.h"
#include "platform/nativewindows.h"

#include <memory>

class QWidget;
class QWindow;

namespace mdlClock {

// The taskbar's clock window: TrayNotifyWnd > TrayClockWClass of the first taskbar window that
// has them.
platform::WindowHandle findTrayClock(platform::NativeWindows& native);

// Everything that could host a face now: the taskbar clock, the other monitors' taskbars, and
// MATE's clock applets, which sit below unnamed windows of their panels and so are searched
// among all descendants; the system tray only where none of them is. A clock larger than clockFitsItsScreen allows counts as
// none found, and is told of in the search.
HostSearch searchHosts(platform::NativeWindows& native);

// What a new top-level window brings, searched within it alone, so that a new window costs the
// same whatever else the display holds: MATE's clocks inside it (none where a taskbar is known,
// which takes the face from them). A new taskbar, which changes every host, and a clock applet
// mapped by itself inside its panel are searched for as searchHosts does. A tray announces
// itself and is not searched for here.
HostSearch searchHostsIn(platform::NativeWindows& native, platform::WindowHandle window, bool taskbarKnown);

// Whether a clock's rectangle (device pixels) is one to dock into, on the screen that holds it.
bool clockFitsItsScreen(const platform::ScreenRect& clock);

// Device pixels per pixel of the scale on the screen of a taskbar.
double scaleAtBar(platform::NativeWindows& native, platform::WindowHandle bar);

// Docks the window over the clock's place on a taskbar that has no clock window: the place into
// clockRect, the window, top-level, given its docking size for that place at its top-left corner
// (its owner, the taskbar, and the topmost band it gets as it is shown). False when the taskbar
// is gone (clockRect left as it was).
bool DockOverBar(QWidget& window, platform::NativeWindows& native, platform::WindowHandle bar, platform::ScreenRect& clockRect);

// Gives the window its docking size for the clock rectangle (device pixels), on the clock's
// screen: it fits inside the clock from its top-left corner at every scale.
void applyDockSize(QWidget& window, const platform::ScreenRect& clock);

// Docks the window into the clock window: reads the clock's rectangle into clockRect (left
// as it was when there is none, or when the reading is larger than clockFitsItsScreen allows),
// gives the window its docking size at (0, 0) and makes the clock window its parent. With the
// null handle the window stays a top-level window.
// Answers the toolkit's stand-in for the clock window, the parent of the window's own native
// window: the caller keeps it while docked and deletes it after the window's native window.
std::unique_ptr<QWindow> DockInTray(QWidget& window, platform::NativeWindows& native, platform::WindowHandle clock,
    platform::ScreenRect& clockRect);

} // namespace mdlClock
