#include "platform/wallclock.h"

namespace platform {

// Systems we know nothing of: no alarm, no watch, no messages; the caller's timer does it all.
std::unique_ptr<WallClockAlarm> createWallClockAlarm()
{
    return nullptr;
}

std::unique_ptr<FileWatch> createFileWatch(const std::string&)
{
    return nullptr;
}

std::unique_ptr<ClockChangeWatch> createClockChangeWatch(std::function<void()>)
{
    return nullptr;
}

std::unique_ptr<LoopTimer> createLoopTimer(std::function<void()>)
{
    return nullptr;
}

} // namespace platform
