#pragma once

#include "platform/nativewindows.h"

class QWidget;

namespace mdlClock {

// The taskbar's clock window: the three-step search by class from the taskbar down. A step
// that finds nothing hands the null handle on to the next, as the system calls do.
platform::WindowHandle findTrayClock(platform::NativeWindows& native);

// Gives the window its docking size for the clock rectangle (device pixels), on the clock's
// screen: it fits inside the clock from its top-left corner at every scale.
void applyDockSize(QWidget& window, const platform::ScreenRect& clock);

// Docks the window into the taskbar clock: reads the clock's rectangle into clockRect (left
// as it was when there is no clock), gives the window its docking size at (0, 0) and makes
// the clock window its parent. Without a clock window the window stays a top-level window.
// Returns the clock window's handle.
platform::WindowHandle DockInTray(QWidget& window, platform::NativeWindows& native, platform::ScreenRect& clockRect);

} // namespace mdlClock
