/*
 * Creates a taskbar window, a notification area inside it and, if the options ask for one, a clock
 * inside that, all over one xcb connection. The constructor does the whole setup and returns early
 * with m_error set on failure, so error() has to be checked before show(). Once the windows are
 * mapped, Expose events travel through dispatchPendingEvents to onExpose, which paints and records
 * each window in m_drawn, the set that allDrawn reads. redrawClock paints the time into an
 * off-screen pixmap, and an exposed clock is restored from that pixmap. One graphics context
 * serves all drawing, so fill sets its colour on each use.
 */
#include "taskbarwindows.h"

#include "palette.h"
#include "segmentclock.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace standin {
namespace {

// xcb returns replies and events as malloc blocks that the caller must release with free, not
// delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// X requests carry sizes as unsigned and positions as signed 16-bit numbers. These casts do not
// check the range: a size of 70000 would become 4464.
constexpr std::uint16_t to16(int value) { return static_cast<std::uint16_t>(value); }
constexpr std::int16_t toSigned16(int value) { return static_cast<std::int16_t>(value); }

// ICCCM WM_SIZE_HINTS flags and the gravities used.
constexpr std::uint32_t kUserPosition = 1;
constexpr std::uint32_t kUserSize = 2;
constexpr std::uint32_t kMinSize = 16;
constexpr std::uint32_t kMaxSize = 32;
constexpr std::uint32_t kWinGravity = 512;
constexpr std::uint32_t kNorthWestGravity = 1;
constexpr std::uint32_t kSouthWestGravity = 7;
// ICCCM WM_HINTS: the input field is valid.
constexpr std::uint32_t kInputHint = 1;

} // namespace

TaskbarWindows::TaskbarWindows(const Options& options)
    : m_options(options)
{
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails, and that object must still be
    // disconnected, which the destructor does. The early returns below leave the window, pixmap
    // and context ids at 0, so the destructor skips them.
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection) != 0) {
        m_error = "cannot connect to the X display";
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Screens can only be reached by stepping through the setup data. rem drops to 0 when the
    // display's screen number lies past the last one.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        m_error = "the X display has no screen " + std::to_string(screenNumber);
        return;
    }
    const xcb_screen_t* screen = screens.data;
    m_root = screen->root;
    m_colormap = screen->default_colormap;
    m_depth = screen->root_depth;
    m_screenWidth = screen->width_in_pixels;
    m_screenHeight = screen->height_in_pixels;
    if (kTrayIconsWidth + (m_options.withClock ? m_options.clockWidth : 0) > m_screenWidth) {
        m_error = "the clock is wider than the screen";
        return;
    }

    m_taskbarPixel = allocateColour(palette::kTaskbar);
    m_notifyPixel = allocateColour(palette::kNotifyArea);
    m_trayIconPixel = allocateColour(palette::kTrayIcon);
    m_clockBackgroundPixel = allocateColour(palette::kClockBackground);
    m_clockDigitPixel = allocateColour(palette::kClockDigits);

    m_layout = layoutForScreen(m_options, m_screenWidth, m_screenHeight);
    m_taskbar = createChild(m_root, m_layout.taskbar, m_taskbarPixel, "Shell_TrayWnd");
    setDockProperties(m_layout.taskbar);
    m_notify = createChild(m_taskbar, m_layout.notify, m_notifyPixel, "TrayNotifyWnd");
    if (m_options.withClock) {
        m_clock = createChild(m_notify, m_layout.clock, m_clockBackgroundPixel, "TrayClockWClass");
        m_clockFace = xcb_generate_id(m_connection);
        // The pixmap has the root's depth, which the windows inherit through XCB_COPY_FROM_PARENT.
        // xcb_copy_area needs equal depths on both sides.
        xcb_create_pixmap(m_connection, m_depth, m_clockFace, m_clock, to16(m_layout.clock.width),
                          to16(m_layout.clock.height));
    }
    m_gc = xcb_generate_id(m_connection);
    // With graphics exposures on, each copy from the pixmap would send an extra event back.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_gc, m_taskbar, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // A new pixmap has undefined contents, so the face is painted before the first Expose can copy
    // it. The copy to the still unmapped window shows nothing.
    if (m_options.withClock)
        redrawClock();
}

TaskbarWindows::~TaskbarWindows()
{
    // Destroying the taskbar destroys the notification area and clock with it, so they need no
    // calls of their own.
    if (m_taskbar != 0)
        xcb_destroy_window(m_connection, m_taskbar);
    if (m_clockFace != 0)
        xcb_free_pixmap(m_connection, m_clockFace);
    if (m_gc != 0)
        xcb_free_gc(m_connection, m_gc);
    xcb_flush(m_connection);
    xcb_disconnect(m_connection);
}

std::uint32_t TaskbarWindows::internAtom(const char* name)
{
    // Waits for the server's answer. The 0 makes the server create the atom if no client has used
    // the name yet.
    Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, to16(static_cast<int>(std::strlen(name))), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::uint32_t TaskbarWindows::allocateColour(std::uint32_t rgb)
{
    // Widens 8 bits to the 16 that X expects by repeating the byte: 0xAB * 0x101 = 0xABAB, so 0xFF
    // reaches full intensity 0xFFFF.
    const auto channel = [rgb](int shift) { return static_cast<std::uint16_t>(((rgb >> shift) & 0xFF) * 0x101); };
    Owned<xcb_alloc_color_reply_t> reply(xcb_alloc_color_reply(
        m_connection, xcb_alloc_color(m_connection, m_colormap, channel(16), channel(8), channel(0)),
        nullptr));
    // A TrueColor visual, which every 24-bit server has, takes the value as it stands.
    return reply ? reply->pixel : rgb;
}

std::uint32_t TaskbarWindows::createChild(std::uint32_t parent, const Rect& rect, std::uint32_t background,
                                          const char* className)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // The values must follow the order of the mask bits, background pixel before event mask.
    // Exposure drives the painting; structure events report a resized taskbar.
    const std::array<std::uint32_t, 2> values = {
        background, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent, toSigned16(rect.x), toSigned16(rect.y),
                      to16(rect.width), to16(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values.data());
    setClass(window, className);
    return window;
}

void TaskbarWindows::setClass(std::uint32_t window, const char* className)
{
    // WM_CLASS is "instance\0class\0"; the instance repeats the class so either can be searched.
    std::string value = className;
    // The zero bytes are part of the property, so its length comes from size(), not strlen:
    // "TrayNotifyWnd" gives 2 * (13 + 1) = 28 bytes.
    value += '\0';
    value += className;
    value += '\0';
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(value.size()), value.data());
}

void TaskbarWindows::setDockProperties(const Rect& taskbar)
{
    const auto replace32 = [this](xcb_atom_t property, xcb_atom_t type, const auto& values) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_taskbar, property, type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    };

    static constexpr char kName[] = "Stand-in taskbar";
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_taskbar, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof kName - 1, kName);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_taskbar, internAtom("_NET_WM_NAME"),
                        internAtom("UTF8_STRING"), 8, sizeof kName - 1, kName);

    const std::array<std::uint32_t, 1> dock = {internAtom("_NET_WM_WINDOW_TYPE_DOCK")};
    replace32(internAtom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, dock);

    // Reserve the strip, so that window managers keep other windows off it.
    const auto width = static_cast<std::uint32_t>(taskbar.width);
    const auto height = static_cast<std::uint32_t>(taskbar.height);
    const std::uint32_t lastColumn = width - 1;
    // The order is left, right, top, bottom. A 1920 by 40 bar along the bottom gives 0, 0, 0, 40,
    // and the partial form below adds the columns it spans, ending with 0 and 1919.
    const std::array<std::uint32_t, 4> strut = {0, 0, m_options.alongTop ? height : 0,
                                                m_options.alongTop ? 0 : height};
    replace32(internAtom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, strut);
    const std::array<std::uint32_t, 12> strutPartial = {
        strut[0], strut[1], strut[2], strut[3], 0, 0, 0, 0,
        0, m_options.alongTop ? lastColumn : 0, 0, m_options.alongTop ? 0 : lastColumn};
    replace32(internAtom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, strutPartial);

    // A fixed place and size, and no keyboard focus: a taskbar never takes it from a program.
    std::array<std::uint32_t, 18> sizeHints{};
    sizeHints[0] = kUserPosition | kUserSize | kMinSize | kMaxSize | kWinGravity;
    sizeHints[1] = static_cast<std::uint32_t>(taskbar.x);
    sizeHints[2] = static_cast<std::uint32_t>(taskbar.y);
    // Equal minimum and maximum sizes tell the window manager that the window is not resizable.
    // Words 1 to 8 are x, y, width, height, then the minimum and maximum pairs; word 17 is the
    // gravity.
    sizeHints[3] = sizeHints[5] = sizeHints[7] = width;
    sizeHints[4] = sizeHints[6] = sizeHints[8] = height;
    sizeHints[17] = m_options.alongTop ? kNorthWestGravity : kSouthWestGravity;
    replace32(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, sizeHints);
    std::array<std::uint32_t, 9> wmHints{};
    // Only the flag is set. The input field after it stays 0, which is what declines the focus.
    wmHints[0] = kInputHint;
    replace32(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, wmHints);

    const std::array<std::uint32_t, 1> pid = {static_cast<std::uint32_t>(getpid())};
    replace32(internAtom("_NET_WM_PID"), XCB_ATOM_CARDINAL, pid);
    // One byte is held back so that the zeroed buffer stays terminated even if the host name is
    // cut short.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_taskbar, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(host.data())), host.data());
    }
}

void TaskbarWindows::show()
{
    // Children become visible only once their ancestors are mapped, so mapping from the inside out
    // makes the whole bar appear at once.
    xcb_map_subwindows(m_connection, m_notify);
    xcb_map_subwindows(m_connection, m_taskbar);
    xcb_map_window(m_connection, m_taskbar);
    xcb_flush(m_connection);
}

bool TaskbarWindows::allDrawn() const
{
    return m_drawn.count(m_taskbar) != 0 && m_drawn.count(m_notify) != 0
        && (m_clock == 0 || m_drawn.count(m_clock) != 0);
}

void TaskbarWindows::sync()
{
    // The server handles a connection's requests in order, so a reply to this one means the
    // earlier ones are done. Its content is not used.
    Owned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

int TaskbarWindows::fileDescriptor() const
{
    // Waiting for a reply can move events from the socket into xcb's own queue, where polling the
    // descriptor does not show them. Call dispatchPendingEvents before blocking on it.
    return xcb_get_file_descriptor(m_connection);
}

bool TaskbarWindows::dispatchPendingEvents()
{
    while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
        // The top bit marks events sent by another client. Window managers send ConfigureNotify
        // that way, so the bit is masked off.
        switch (event->response_type & ~0x80) {
        case XCB_EXPOSE: {
            const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event.get());
            // count is the number of Expose events still to follow for this window. Painting
            // covers the whole window, so only the last one matters.
            if (expose->count == 0)
                onExpose(expose->window);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            onConfigure(configure->window, configure->width, configure->height);
            break;
        }
        default:
            break;
        }
    }
    // Sends the paint requests queued by the handlers. The loop also ends when the connection
    // breaks, hence the separate error check.
    xcb_flush(m_connection);
    return xcb_connection_has_error(m_connection) == 0;
}

void TaskbarWindows::onExpose(std::uint32_t window)
{
    // The server has already filled the window with its background pixel.
    if (window == m_notify)
        paintNotifyArea();
    else if (window == m_clock)
        copyClockFace();
    else if (window != m_taskbar)
        return;
    // The set keeps one entry per window, so repeated exposures change nothing.
    m_drawn.insert(window);
}

void TaskbarWindows::onConfigure(std::uint32_t window, int width, int height)
{
    // Moves without a new size are ignored, as are the notifications that relayout causes for the
    // child windows.
    if (window == m_taskbar && (width != m_layout.taskbar.width || height != m_layout.taskbar.height))
        relayout(width, height);
}

void TaskbarWindows::relayout(int width, int height)
{
    // Storing the new size here stops a repeated notification of the same size from starting
    // another relayout.
    m_layout = layoutInTaskbar(m_options, Rect{m_layout.taskbar.x, m_layout.taskbar.y, width, height});
    const auto place = [this](xcb_window_t window, const Rect& rect) {
        const std::array<std::uint32_t, 4> values = {
            static_cast<std::uint32_t>(rect.x), static_cast<std::uint32_t>(rect.y),
            static_cast<std::uint32_t>(rect.width), static_cast<std::uint32_t>(rect.height)};
        xcb_configure_window(m_connection, window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             values.data());
    };
    place(m_notify, m_layout.notify);
    if (m_clock != 0)
        place(m_clock, m_layout.clock);
}

void TaskbarWindows::fill(std::uint32_t drawable, std::uint32_t pixel, const std::vector<Rect>& rects)
{
    // An empty list is normal: clockSegments returns one for a face too small for digits, which
    // leaves just the background.
    if (rects.empty())
        return;
    xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &pixel);
    std::vector<xcb_rectangle_t> xcbRects;
    xcbRects.reserve(rects.size());
    for (const Rect& rect : rects)
        xcbRects.push_back({toSigned16(rect.x), toSigned16(rect.y), to16(rect.width), to16(rect.height)});
    xcb_poly_fill_rectangle(m_connection, drawable, m_gc, static_cast<std::uint32_t>(xcbRects.size()),
                            xcbRects.data());
}

void TaskbarWindows::paintNotifyArea()
{
    fill(m_notify, m_trayIconPixel, m_layout.trayIcons);
}

void TaskbarWindows::redrawClock()
{
    if (m_clock == 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int width = m_layout.clock.width;
    const int height = m_layout.clock.height;
    // The background fill erases the previous time before the new digits go on. Both steps happen
    // off screen, so the window never shows a half-painted face.
    fill(m_clockFace, m_clockBackgroundPixel, {Rect{0, 0, width, height}});
    fill(m_clockFace, m_clockDigitPixel, clockSegments(local.tm_hour, local.tm_min, width, height));
    copyClockFace();
    // Callers may use this outside dispatchPendingEvents, so it sends its own requests instead of
    // relying on the flush there.
    xcb_flush(m_connection);
}

void TaskbarWindows::copyClockFace()
{
    xcb_copy_area(m_connection, m_clockFace, m_clock, m_gc, 0, 0, 0, 0, to16(m_layout.clock.width),
                  to16(m_layout.clock.height));
}

} // namespace standin
