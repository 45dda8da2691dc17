#include "platform/wallclock.h"

#include "platform/win/broadcastwindow_win.h"

#include <utility>

namespace platform {
namespace {

// Both are broadcast to every top-level window: WM_TIMECHANGE when the clock or the time zone
// is set, WM_SETTINGCHANGE when the regional settings (the time format) change.
class BroadcastClockChangeWatch final : public ClockChangeWatch {
public:
    explicit BroadcastClockChangeWatch(std::function<void()> changed)
        : m_changed(std::move(changed))
        , m_window([this](UINT message, WPARAM, LPARAM) {
            if (message != WM_TIMECHANGE && message != WM_SETTINGCHANGE)
                return false;
            if (m_changed)
                m_changed();
            return true;
        })
    {
    }

private:
    std::function<void()> m_changed;
    win::BroadcastWindow m_window;
};

} // namespace

// Windows wakes timers by their own clock; the caller aims a timer at the next moment and
// learns of a clock set from the clock change watch instead.
std::unique_ptr<WallClockAlarm> createWallClockAlarm()
{
    return nullptr;
}

// A change of the time zone comes as WM_TIMECHANGE, not as a file.
std::unique_ptr<FileWatch> createFileWatch(const std::string&)
{
    return nullptr;
}

std::unique_ptr<ClockChangeWatch> createClockChangeWatch(std::function<void()> changed)
{
    return std::make_unique<BroadcastClockChangeWatch>(std::move(changed));
}

} // namespace platform
