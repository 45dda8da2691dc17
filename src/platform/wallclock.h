#pragma once

// What the system says about its wall clock beyond the time itself: an alarm on the wall clock
// that also rings when the clock is set, a watch on the file that names the local time zone,
// and the system's notices of a clock set or new regional settings. Plain C++ types
// only, like the rest of this layer; a system without one of them gets nothing, and the caller
// falls back on a timer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class WallClockAlarm {
public:
    virtual ~WallClockAlarm() = default;

    // Becomes readable when the alarm rings or the clock is set.
    virtual int descriptor() const = 0;

    // Rings once at the wall-clock moment, in milliseconds since the epoch; replaces the alarm
    // set before. False when the system refused it.
    virtual bool arm(std::int64_t msecsSinceEpoch) = 0;

    enum class Ring : unsigned char { Nothing, Due, ClockSet };
    // Why the descriptor became readable, clearing it. After ClockSet the alarm is disarmed.
    virtual Ring take() = 0;
};

// Null where the system has no such alarm.
std::unique_ptr<WallClockAlarm> createWallClockAlarm();

class FileWatch {
public:
    virtual ~FileWatch() = default;

    // Becomes readable when the file may have changed.
    virtual int descriptor() const = 0;

    // Whether the events read since the last call touch the file, clearing the descriptor.
    virtual bool take() = 0;
};

// Watches the file at path for being written, replaced, moved or removed (through its folder,
// since the zone is changed by replacing the file or the link). Null where the system cannot.
std::unique_ptr<FileWatch> createFileWatch(const std::string& path);

// A one-shot timer on the creating thread's own message loop: due runs there once the time
// asked for has passed by the system's steady clock. Starting it again replaces the time set
// before. Where the toolkit's precise timers wake a thread of their own (on Windows they are
// multimedia timers), this one wakes the loop's thread alone, once.
class LoopTimer {
public:
    virtual ~LoopTimer() = default;

    // False when the system refused the timer.
    virtual bool start(std::int64_t milliseconds) = 0;
    virtual void stop() = 0;
};

// Null where the system has none; the caller's toolkit timer does the work then.
std::unique_ptr<LoopTimer> createLoopTimer(std::function<void()> due);

// Hears the system announce that the clock was set, or the time zone or the regional settings
// (the time format) changed, for as long as it lives.
class ClockChangeWatch {
public:
    virtual ~ClockChangeWatch() = default;
};

// changed runs on the creating thread's event loop at each notice. Null where the system
// announces none of them this way (Linux tells through the alarm, the zone file and the
// toolkit's locale event).
std::unique_ptr<ClockChangeWatch> createClockChangeWatch(std::function<void()> changed);

} // namespace platform
