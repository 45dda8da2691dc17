// The benchmark's eyes and hands on the X display: it watches what the screen shows in a
// rectangle, reports windows as they are mapped, clicks through XTest and reports files as they
// land in a folder, each with the CLOCK_MONOTONIC time in nanoseconds at which it saw or did it.
// The runner (bench/run_bench.py) drives it one command a line on stdin:
//
//   watch X Y W H            report the rectangle's content now and after every change
//   watch-mapped MINW MINH   wait for a top-level window at least that large to be mapped, then
//                            watch its rectangle against what the screen showed there before
//   unwatch                  stop watching
//   click X Y                move the pointer, then press and release the left button
//   move X Y                 move the pointer
//   files DIR                report files moved or written into DIR
//   now                      report the time
//
// and reads one event a line on stdout:
//
//   ready
//   frame T HASH CHANGED COLOURS DOMINANT   CHANGED: pixels that differ from the first frame
//                                           (from the screen before the map, for watch-mapped);
//                                           COLOURS: distinct colours; DOMINANT: per mille of
//                                           pixels in the most common colour
//   map T WINDOW X Y W H
//   clicked T   moved T   file T NAME   now T   error TEXT
//
// The rectangle is sampled every millisecond while watched; nothing is polled otherwise.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

long long monotonicNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

template <typename... Args>
void emit(const char* format, Args... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Pixels of a root-window rectangle, 32 bits each as the server sends them for depth 24.
using Pixels = std::vector<std::uint32_t>;

class Display {
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }
    int fileDescriptor() const { return xcb_get_file_descriptor(m_connection); }

    std::optional<Pixels> grab(const Rect& rect) const
    {
        const xcb_get_image_cookie_t cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
            static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
            static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height), 0xFFFFFFFFu);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply)
            return std::nullopt;
        const auto count = static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height);
        if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < count * 4)
            return std::nullopt;
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        Pixels pixels(count);
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = (std::uint32_t(data[4 * i]) | std::uint32_t(data[4 * i + 1]) << 8
                            | std::uint32_t(data[4 * i + 2]) << 16);
        return pixels;
    }

    void listenForMaps()
    {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    std::optional<Rect> geometry(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
        if (!reply)
            return std::nullopt;
        return Rect { reply->x + reply->border_width, reply->y + reply->border_width, reply->width, reply->height };
    }

    // The windows mapped as children of the root since the last call.
    std::vector<xcb_window_t> takeMappedWindows()
    {
        std::vector<xcb_window_t> mapped;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == m_root)
                    mapped.push_back(map->window);
            }
            std::free(event);
        }
        return mapped;
    }

    void movePointer(int x, int y)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        sync();
    }

    void pressAndRelease()
    {
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

    // Returns once the server has handled every request sent so far.
    void sync() const { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
};

struct FrameSummary {
    std::uint64_t hash = 0;
    std::size_t changed = 0;
    std::size_t colours = 0;
    long dominantPerMille = 0;
};

FrameSummary summarise(const Pixels& pixels, const Pixels& base)
{
    FrameSummary summary;
    summary.hash = 14695981039346656037ULL;
    std::unordered_map<std::uint32_t, std::size_t> counts;
    std::size_t dominant = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        summary.hash = (summary.hash ^ pixels[i]) * 1099511628211ULL;
        if (i >= base.size() || pixels[i] != base[i])
            ++summary.changed;
        dominant = std::max(dominant, ++counts[pixels[i]]);
    }
    summary.colours = counts.size();
    summary.dominantPerMille = pixels.empty() ? 0 : static_cast<long>(dominant * 1000 / pixels.size());
    return summary;
}

class Probe {
public:
    explicit Probe(Display& display)
        : m_display(display)
    {
        m_display.listenForMaps();
    }

    void command(const std::string& line)
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name == "watch") {
            Rect rect;
            if (!(words >> rect.x >> rect.y >> rect.width >> rect.height) || rect.width <= 0 || rect.height <= 0)
                return emit("error watch needs X Y W H\n");
            m_waitingForMap = false;
            startWatching(rect, std::nullopt);
        } else if (name == "watch-mapped") {
            if (!(words >> m_minimumSize.width >> m_minimumSize.height))
                return emit("error watch-mapped needs MINW MINH\n");
            m_watching = false;
            m_display.takeMappedWindows();
            m_screenBefore = m_display.grab(m_screen);
            m_waitingForMap = true;
        } else if (name == "unwatch") {
            m_watching = false;
            m_waitingForMap = false;
        } else if (name == "click" || name == "move") {
            int x = 0;
            int y = 0;
            if (!(words >> x >> y))
                return emit("error %s needs X Y\n", name.c_str());
            m_display.movePointer(x, y);
            const long long time = monotonicNanoseconds();
            if (name == "click")
                m_display.pressAndRelease();
            emit("%s %lld\n", name == "click" ? "clicked" : "moved", time);
        } else if (name == "files") {
            std::string folder;
            words >> folder;
            watchFolder(folder);
        } else if (name == "now") {
            emit("now %lld\n", monotonicNanoseconds());
        } else if (!name.empty()) {
            emit("error unknown command %s\n", name.c_str());
        }
    }

    void setScreen(const Rect& screen) { m_screen = screen; }

    int inotifyDescriptor() const { return m_inotify; }
    bool sampling() const { return m_watching; }
    bool busy() const { return m_watching || m_waitingForMap; }

    void onDisplayEvents()
    {
        const std::vector<xcb_window_t> mapped = m_display.takeMappedWindows();
        const long long time = monotonicNanoseconds();
        if (!m_waitingForMap)
            return;
        for (const xcb_window_t window : mapped) {
            const std::optional<Rect> rect = m_display.geometry(window);
            if (!rect || rect->width < m_minimumSize.width || rect->height < m_minimumSize.height)
                continue;
            emit("map %lld %u %d %d %d %d\n", time, window, rect->x, rect->y, rect->width, rect->height);
            m_waitingForMap = false;
            startWatching(*rect, cropBefore(*rect));
            return;
        }
    }

    void sample()
    {
        const std::optional<Pixels> pixels = m_display.grab(m_rect);
        const long long time = monotonicNanoseconds();
        if (!pixels)
            return;
        if (m_frames++ > 0 && *pixels == m_last)
            return;
        const FrameSummary summary = summarise(*pixels, m_base);
        emit("frame %lld %016llx %zu %zu %ld\n", time, static_cast<unsigned long long>(summary.hash), summary.changed,
            summary.colours, summary.dominantPerMille);
        m_last = *pixels;
    }

    void onFolderEvents()
    {
        alignas(inotify_event) std::array<char, 4096> buffer {};
        const ssize_t length = read(m_inotify, buffer.data(), buffer.size());
        const long long time = monotonicNanoseconds();
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            if (event->len > 0)
                emit("file %lld %s\n", time, event->name);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }

private:
    void startWatching(const Rect& rect, std::optional<Pixels> base)
    {
        m_rect = rect;
        m_frames = 0;
        m_base = base ? std::move(*base) : m_display.grab(rect).value_or(Pixels());
        m_watching = true;
        sample();
    }

    Pixels cropBefore(const Rect& rect) const
    {
        Pixels crop;
        if (!m_screenBefore)
            return crop;
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < m_screen.width && y < m_screen.height;
                crop.push_back(inside ? (*m_screenBefore)[std::size_t(y) * std::size_t(m_screen.width) + std::size_t(x)] : 0);
            }
        return crop;
    }

    void watchFolder(const std::string& folder)
    {
        if (m_inotify < 0)
            m_inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_inotify < 0 || inotify_add_watch(m_inotify, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
            emit("error cannot watch %s\n", folder.c_str());
    }

    Display& m_display;
    Rect m_screen;
    Rect m_rect;
    Rect m_minimumSize;
    bool m_watching = false;
    bool m_waitingForMap = false;
    std::size_t m_frames = 0;
    Pixels m_base;
    Pixels m_last;
    std::optional<Pixels> m_screenBefore;
    int m_inotify = -1;
};

} // namespace

int main(int argc, char** argv)
{
    Display display;
    if (!display.ok()) {
        std::fputs("trayface-bench-probe: cannot open the display\n", stderr);
        return 1;
    }
    Probe probe(display);
    int screenWidth = 1024;
    int screenHeight = 768;
    if (argc == 3) {
        screenWidth = std::atoi(argv[1]);
        screenHeight = std::atoi(argv[2]);
    }
    probe.setScreen({ 0, 0, screenWidth, screenHeight });
    emit("ready\n");

    std::string pending;
    for (;;) {
        std::array<pollfd, 3> waits = { pollfd { STDIN_FILENO, POLLIN, 0 },
            pollfd { display.fileDescriptor(), POLLIN, 0 }, pollfd { probe.inotifyDescriptor(), POLLIN, 0 } };
        poll(waits.data(), waits.size(), probe.busy() ? 1 : -1);
        // Replies read while grabbing may have queued events that the socket no longer shows.
        probe.onDisplayEvents();
        if ((waits[2].revents & POLLIN) != 0)
            probe.onFolderEvents();
        if ((waits[0].revents & (POLLIN | POLLHUP)) != 0) {
            std::array<char, 4096> buffer {};
            const ssize_t length = read(STDIN_FILENO, buffer.data(), buffer.size());
            if (length <= 0)
                return 0;
            pending.append(buffer.data(), std::size_t(length));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line == "quit")
                    return 0;
                probe.command(line);
            }
        }
        if (probe.sampling())
            probe.sample();
        if (!display.ok()) {
            std::fputs("trayface-bench-probe: lost the display\n", stderr);
            return 1;
        }
    }
}
