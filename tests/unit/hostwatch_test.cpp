/*
 * Checks when HostWatch reads the window system's events, with a pipe in place of the real
 * connection. QuietWatch hands out the pipe's read end in startHostWatch and counts the calls of
 * readHostEvents. Calls of watchForEnd from outside a reading must lead to one later reading,
 * those from a handler during a reading to none. The event loop has to turn between the steps,
 * which runPendingEvents does.
 */
#include "clock/hostwatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A watch whose descriptor becomes readable only when the test wakes it.
class QuietWatch final : public platform::NativeWindows {
public:
    QuietWatch()
    {
        EXPECT_EQ(pipe(m_pipe), 0);
        // A reading can find the pipe empty; without O_NONBLOCK the draining loop in
        // readHostEvents would then hang.
        fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
    }
    ~QuietWatch() override
    {
        close(m_pipe[0]);
        close(m_pipe[1]);
    }

    platform::WindowHandle findTopLevel(std::string_view) override { return platform::kNullWindow; }
    platform::WindowHandle findChild(platform::WindowHandle, std::string_view) override { return platform::kNullWindow; }
    std::optional<platform::ScreenRect> windowRect(platform::WindowHandle) override { return std::nullopt; }
    platform::WindowHandle findDescendant(platform::WindowHandle, std::string_view) override
    {
        return platform::kNullWindow;
    }
    bool windowExists(platform::WindowHandle) override { return false; }
    int startHostWatch(platform::HostEventHandler handler) override
    {
        m_handler = std::move(handler);
        return m_pipe[0];
    }
    void watchForEnd(platform::WindowHandle window) override { watched.push_back(window); }
    bool readHostEvents() override
    {
        ++reads;
        char byte = 0;
        while (read(m_pipe[0], &byte, 1) == 1) {
        }
        if (whileReading)
            whileReading();
        return true;
    }
    bool isErrorAbout(const void*, platform::WindowHandle) override { return false; }
    void typeKey(char) override {}

    // The handler is stored by startHostWatch, so a test has to start the watch before it reports
    // an event.
    void report(const platform::HostEvent& event) { m_handler(event); }
    void wake() { EXPECT_EQ(write(m_pipe[1], "x", 1), 1); }

    int reads = 0;
    std::vector<platform::WindowHandle> watched;
    std::function<void()> whileReading;

private:
    int m_pipe[2] = { -1, -1 };
    platform::HostEventHandler m_handler;
};

void runPendingEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST(HostWatch, ReadsOnceAfterASelectionOutsideTheReading)
{
    // A selection makes the backend take waiting events in, which the descriptor then no
    // longer shows: they are read at the next turn, once, however many selections there were.
    QuietWatch native;
    // native is declared first and so destroyed last, which keeps the pipe open for as long as the
    // watch exists.
    mdlClock::HostWatch watch(native, [](const platform::HostEvent&) {});
    watch.start();
    runPendingEvents();
    EXPECT_EQ(native.reads, 1) << "the selection of start";

    watch.watchForEnd(7);
    watch.watchForEnd(8);
    // Neither call may read at once; the single reading at the next turn serves both and takes the
    // count from 1 to 2.
    EXPECT_EQ(native.reads, 1) << "read from inside the caller";
    runPendingEvents();
    EXPECT_EQ(native.reads, 2);
    EXPECT_EQ(native.watched, (std::vector<platform::WindowHandle> { 7, 8 }));
    runPendingEvents();
    EXPECT_EQ(native.reads, 2) << "nothing reads without a reason";
}

TEST(HostWatch, ASelectionFromAHandlerLeavesTheReadingToTheBackend)
{
    QuietWatch native;
    // The handler needs the very watch it is passed to, so it goes through a pointer that must be
    // set before the first event.
    mdlClock::HostWatch* watchPointer = nullptr;
    mdlClock::HostWatch watch(native, [&watchPointer](const platform::HostEvent& event) {
        watchPointer->watchForEnd(event.window);
    });
    watchPointer = &watch;
    watch.start();
    runPendingEvents();
    const int before = native.reads;
    // The handler thus calls watchForEnd(9) while readHostEvents is still running. The byte from
    // wake accounts for one reading, and the selection must not add another.
    native.whileReading = [&native] { native.report({ platform::HostEvent::Kind::WindowsAppeared, 9 }); };
    native.wake();
    runPendingEvents();
    native.whileReading = nullptr;
    runPendingEvents();
    EXPECT_EQ(native.watched, (std::vector<platform::WindowHandle> { 9 }));
    EXPECT_EQ(native.reads, before + 1);
}

} // namespace
