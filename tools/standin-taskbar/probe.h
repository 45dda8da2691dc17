#pragma once

#include <string>

namespace standin {

// What the X display named by $DISPLAY offers the clock to dock into, in the order the clock
// looks for it: a taskbar clock window (Shell_TrayWnd > TrayNotifyWnd > TrayClockWClass),
// MATE's clock applet (a window of class "Clock-applet" inside a panel), a system tray (an
// owner of the selection _NET_SYSTEM_TRAY_S<screen>), or nothing.
enum class Offer { TaskbarClock, MateClock, SystemTray, Nothing };

struct ProbeResult {
    Offer offer = Offer::Nothing;
    std::string error; // set when the display could not be opened
};

ProbeResult probeDisplay();

// The word --probe prints: "taskbar-clock", "mate-clock", "tray" or "none".
const char* offerName(Offer offer);

} // namespace standin
