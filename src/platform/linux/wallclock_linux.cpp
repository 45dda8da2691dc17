#include "platform/wallclock.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// A timerfd on CLOCK_REALTIME at an absolute time: the kernel wakes it at the wall-clock moment
// itself, after a suspend as well, and cancels it (ECANCELED) whenever the clock is set.
class TimerFdAlarm final : public WallClockAlarm {
public:
    explicit TimerFdAlarm(int fd)
        : m_fd(fd)
    {
    }

    int descriptor() const override { return m_fd.get(); }

    bool arm(std::int64_t msecsSinceEpoch) override
    {
        itimerspec expiry {};
        expiry.it_value.tv_sec = static_cast<time_t>(msecsSinceEpoch / 1000);
        expiry.it_value.tv_nsec = static_cast<long>(msecsSinceEpoch % 1000) * 1'000'000L;
        if (expiry.it_value.tv_sec <= 0 && expiry.it_value.tv_nsec <= 0)
            expiry.it_value.tv_nsec = 1; // zero would disarm it
        return timerfd_settime(m_fd.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0;
    }

    Ring take() override
    {
        std::uint64_t expirations = 0;
        const ssize_t got = ::read(m_fd.get(), &expirations, sizeof expirations);
        if (got == static_cast<ssize_t>(sizeof expirations))
            return Ring::Due;
        return got < 0 && errno == ECANCELED ? Ring::ClockSet : Ring::Nothing;
    }

private:
    Descriptor m_fd;
};

// inotify on the folder: the zone is changed by putting a new link or file in place of the old
// one, which a watch on the file itself would not see.
class InotifyWatch final : public FileWatch {
public:
    InotifyWatch(int fd, std::string name)
        : m_fd(fd)
        , m_name(std::move(name))
    {
    }

    int descriptor() const override { return m_fd.get(); }

    bool take() override
    {
        bool touched = false;
        alignas(inotify_event) std::array<char, 4096> buffer {};
        for (;;) {
            const ssize_t got = ::read(m_fd.get(), buffer.data(), buffer.size());
            if (got <= 0)
                return touched;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if ((event->mask & IN_Q_OVERFLOW) != 0 || (event->len > 0 && m_name == event->name))
                    touched = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    Descriptor m_fd;
    std::string m_name;
};

} // namespace

std::unique_ptr<WallClockAlarm> createWallClockAlarm()
{
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<TimerFdAlarm>(fd);
}

std::unique_ptr<FileWatch> createFileWatch(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto watch = std::make_unique<InotifyWatch>(fd, name);
    constexpr std::uint32_t mask = IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
    if (inotify_add_watch(fd, folder.c_str(), mask) < 0)
        return nullptr;
    return watch;
}

std::unique_ptr<ClockChangeWatch> createClockChangeWatch(std::function<void()>)
{
    return nullptr;
}

// The timerfd alarm wakes the loop's thread alone already.
std::unique_ptr<LoopTimer> createLoopTimer(std::function<void()>)
{
    return nullptr;
}

} // namespace platform
