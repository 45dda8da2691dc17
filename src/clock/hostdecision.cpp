#include "clock/hostdecision.h"

namespace mdlClock {

Host chooseHost(const HostSearch& search)
{
    if (search.taskbarClock != platform::kNullWindow)
        return { HostKind::TaskbarClock, search.taskbarClock };
    if (search.clockApplet != platform::kNullWindow)
        return { HostKind::ClockApplet, search.clockApplet };
    return {};
}

HostAction decideOnEvent(const Host& current, const platform::HostEvent& event, const std::function<bool()>& hostExists)
{
    using Kind = platform::HostEvent::Kind;
    if (current.kind == HostKind::None)
        return event.kind == Kind::WindowsAppeared ? HostAction::Search : HostAction::Keep;
    switch (event.kind) {
    case Kind::WindowGone:
        return event.window == current.window ? HostAction::Leave : HostAction::Keep;
    case Kind::WindowsAppeared:
        // Where the system does not tell of a host's end (Win32), the new taskbar's
        // announcement is the sign that the old one is gone.
        return hostExists() ? HostAction::Keep : HostAction::Leave;
    }
    return HostAction::Keep;
}

const Host& HostDecision::found(const HostSearch& search)
{
    m_current = chooseHost(search);
    m_hadHost = m_hadHost || m_current.kind != HostKind::None;
    return m_current;
}

bool HostDecision::takeWaitingNotice()
{
    if (m_hadHost || m_toldWaiting)
        return false;
    m_toldWaiting = true;
    return true;
}

} // namespace mdlClock
