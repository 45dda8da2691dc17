#pragma once

#include "layout.h"
#include "options.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace standin {

// The stand-in's three windows on the X display named by $DISPLAY: the taskbar
// (Shell_TrayWnd), its notification area at the right end (TrayNotifyWnd) and the clock in
// that (TrayClockWClass), which paints the time as seven-segment digits.
class TaskbarWindows {
public:
    // Connects and creates the windows without showing them; error() says what failed.
    explicit TaskbarWindows(const Options& options);
    ~TaskbarWindows();

    TaskbarWindows(const TaskbarWindows&) = delete;
    TaskbarWindows& operator=(const TaskbarWindows&) = delete;

    const std::string& error() const { return m_error; }

    // Maps the windows; they count as drawn once each has been exposed and painted.
    void show();
    bool allDrawn() const;

    // Waits until the server has carried out every request sent so far.
    void sync();

    // The connection's socket, to wait on for events.
    int fileDescriptor() const;

    // Handles the events that have arrived; false once the connection is lost.
    bool dispatchPendingEvents();

    // Repaints the clock face with the current local time.
    void redrawClock();

    std::uint32_t taskbarId() const { return m_taskbar; }
    std::uint32_t notifyId() const { return m_notify; }
    std::uint32_t clockId() const { return m_clock; } // 0 without a clock

private:
    std::uint32_t internAtom(const char* name);
    std::uint32_t allocateColour(std::uint32_t rgb);
    std::uint32_t createChild(std::uint32_t parent, const Rect& rect, std::uint32_t background,
                              const char* className);
    void setClass(std::uint32_t window, const char* className);
    void setDockProperties(const Rect& taskbar);
    void fill(std::uint32_t drawable, std::uint32_t pixel, const std::vector<Rect>& rects);
    void paintNotifyArea();
    void copyClockFace();
    void relayout(int width, int height);
    void onExpose(std::uint32_t window);
    void onConfigure(std::uint32_t window, int width, int height);

    Options m_options;
    std::string m_error;
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_colormap = 0;
    std::uint8_t m_depth = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    Layout m_layout;

    std::uint32_t m_taskbarPixel = 0;
    std::uint32_t m_notifyPixel = 0;
    std::uint32_t m_trayIconPixel = 0;
    std::uint32_t m_clockBackgroundPixel = 0;
    std::uint32_t m_clockDigitPixel = 0;

    std::uint32_t m_taskbar = 0;
    std::uint32_t m_notify = 0;
    std::uint32_t m_clock = 0;
    std::uint32_t m_clockFace = 0; // pixmap the clock is painted into, then copied to its window
    std::uint32_t m_gc = 0;

    std::set<std::uint32_t> m_drawn;
};

} // namespace standin
