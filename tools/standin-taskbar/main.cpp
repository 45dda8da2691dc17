// The stand-in taskbar: shows the windows, announces their ids on stdout once they are drawn,
// repaints the clock every second and leaves cleanly on SIGTERM or SIGINT.

#include "options.h"
#include "probe.h"
#include "taskbarwindows.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Global because a signal handler receives no context pointer.
int g_signalPipeWrite = -1;

// Calls nothing but write(), which is async-signal-safe. The byte's value doesn't matter, and a
// failed write on a full pipe loses nothing, since the pipe is then readable anyway.
extern "C" void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipeWrite, &byte, 1);
}

// A pipe the signal handler writes to, so the event loop wakes up from poll().
bool installStopSignals(int& readEnd)
{
    std::array<int, 2> ends{};
    // Non-blocking, so that repeated signals can't hang the handler once the pipe is full.
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd = ends[0];
    // Must be set before the sigaction() calls below, as a signal may arrive right after them.
    g_signalPipeWrite = ends[1];
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

// Milliseconds until the wall clock reaches its next whole second.
int millisecondsToNextSecond()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // At 250 ms past the second this gives 750. The result stays within 1 to 1000, so poll() never
    // gets a zero timeout and the loop doesn't spin.
    return static_cast<int>(1000 - now.tv_nsec / 1000000);
}

} // namespace

int main(int argc, char** argv)
{
    const standin::ParsedOptions parsed =
        standin::parseOptions(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
    if (parsed.helpRequested) {
        std::fputs(parsed.message.c_str(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "trayface-standin-taskbar: %s\n%s", parsed.message.c_str(),
                     standin::usageText().c_str());
        return 2;
    }

    if (parsed.options->probe) {
        const standin::ProbeResult probe = standin::probeDisplay();
        if (!probe.error.empty()) {
            std::fprintf(stderr, "trayface-standin-taskbar: %s\n", probe.error.c_str());
            return 1;
        }
        std::printf("%s\n", standin::offerName(probe.offer));
        return 0;
    }

    // Installed before the windows exist: a stop signal during their creation waits in the pipe
    // until the loop polls it.
    int signalPipe = -1;
    if (!installStopSignals(signalPipe)) {
        std::perror("trayface-standin-taskbar: signals");
        return 1;
    }

    standin::TaskbarWindows windows(*parsed.options);
    if (!windows.error().empty()) {
        std::fprintf(stderr, "trayface-standin-taskbar: %s\n", windows.error().c_str());
        return 1;
    }
    windows.show();

    bool announced = false;
    std::time_t paintedSecond = std::time(nullptr);
    for (;;) {
        // Runs before each poll(), because events that xcb has already read into its queue no
        // longer make the descriptor readable.
        if (!windows.dispatchPendingEvents()) {
            std::fputs("trayface-standin-taskbar: lost the X connection\n", stderr);
            return 1;
        }
        if (!announced && windows.allDrawn()) {
            windows.sync();
            std::printf("ready %u %u %u\n", windows.taskbarId(), windows.notifyId(), windows.clockId());
            // Stdout is fully buffered when it is a pipe, so without the flush a waiting reader
            // would not see the line.
            std::fflush(stdout);
            announced = true;
        }

        std::array<pollfd, 2> waits = {pollfd{windows.fileDescriptor(), POLLIN, 0}, pollfd{signalPipe, POLLIN, 0}};
        // A signal can interrupt poll() with EINTR. The revents fields are then still 0, and the
        // next round finds the pipe readable.
        if (poll(waits.data(), waits.size(), millisecondsToNextSecond()) < 0 && errno != EINTR) {
            std::perror("trayface-standin-taskbar: poll");
            return 1;
        }
        if ((waits[1].revents & POLLIN) != 0)
            return 0;

        // X events also end poll() early, so the clock is repainted only if the second has really
        // changed.
        if (const std::time_t now = std::time(nullptr); now != paintedSecond) {
            windows.redrawClock();
            paintedSecond = now;
        }
    }
}
