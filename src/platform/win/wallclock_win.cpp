#include "platform/wallclock.h"

#include <windows.h>

namespace platform {

// Windows wakes timers by their own clock; the caller aims a timer at the next moment and
// learns of a clock set from WM_TIMECHANGE instead.
std::unique_ptr<WallClockAlarm> createWallClockAlarm()
{
    return nullptr;
}

// A change of the time zone comes as WM_TIMECHANGE or WM_SETTINGCHANGE, not as a file.
std::unique_ptr<FileWatch> createFileWatch(const std::string&)
{
    return nullptr;
}

// Both are broadcast to every top-level window: WM_TIMECHANGE when the clock or the time zone
// is set, WM_SETTINGCHANGE when the regional settings (the time format) change.
bool isClockChangeMessage(const void* message)
{
    if (message == nullptr)
        return false;
    const UINT id = static_cast<const MSG*>(message)->message;
    return id == WM_TIMECHANGE || id == WM_SETTINGCHANGE;
}

} // namespace platform
