#include "platform/wallclock.h"

#include "platform/win/broadcastwindow_win.h"

#include <algorithm>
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

// A window timer of a message-only window: the system posts WM_TIMER to the creating
// thread's queue at the time, so the thread's own message loop takes it like any other message
// and no other thread wakes. A message-only window hears no broadcasts, so nothing else wakes
// it either. Window timers repeat: one that is not started again from its own due is killed.
class WindowTimer final : public LoopTimer {
public:
    explicit WindowTimer(std::function<void()> due)
        : m_due(std::move(due))
        , m_window(
              [this](UINT message, WPARAM wParam, LPARAM) {
                  if (message != WM_TIMER || wParam != kTimerId || !m_running)
                      return false;
                  ring();
                  return true;
              },
              "TrayfaceLoopTimer", win::BroadcastWindow::Reach::OwnMessagesOnly)
    {
    }

    bool created() const { return m_window.handle() != nullptr; }

    bool start(std::int64_t milliseconds) override
    {
        const auto elapse = static_cast<UINT>(std::clamp<std::int64_t>(milliseconds, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
        // Not coalesced with other timers: the face is due on the minute, not within a tolerance.
        m_running = SetCoalescableTimer(m_window.handle(), kTimerId, elapse, nullptr, TIMERV_NO_COALESCING) != 0;
        return m_running;
    }

    void stop() override
    {
        if (m_running)
            KillTimer(m_window.handle(), kTimerId);
        m_running = false;
    }

private:
    static constexpr UINT_PTR kTimerId = 1;

    // The timer rings once: it is killed before its owner hears of it, which may start it again
    // or destroy this object; nothing of the object is touched after that.
    void ring()
    {
        KillTimer(m_window.handle(), kTimerId);
        m_running = false;
        if (const std::function<void()> due = m_due)
            due();
    }

    std::function<void()> m_due;
    bool m_running = false;
    win::BroadcastWindow m_window; // made last: its messages may come as soon as it is there; its timer goes with it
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


std::unique_ptr<LoopTimer> createLoopTimer(std::function<void()> due)
{
    auto timer = std::make_unique<WindowTimer>(std::move(due));
    if (!timer->created())
        return nullptr;
    return timer;
}

} // namespace platform
