/*
 * Looks at a running X display and reports which place for a clock it already offers. A
 * short-lived connection wraps the xcb requests, and the searches walk the window tree through it,
 * comparing window classes. Every request waits for its reply, and a window that vanishes during
 * the walk simply counts as having no children or no class. The checks run from the most specific
 * offer to the most general, and the first match wins.
 */
#include "probe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace standin {
namespace {

// xcb replies are allocated with malloc() and belong to the caller, so they need free() rather
// than delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// Owns the connection for its lifetime; copying is disabled because a second owner would
// disconnect it twice.
class Display {
public:
    Display()
        : m_connection(xcb_connect(nullptr, &m_screenNumber))
    {
        // xcb_connect() never returns null; a failure shows up here instead. The root then stays
        // XCB_WINDOW_NONE, which is how open() recognises it.
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        // The iterator has no random access, so it is stepped to the screen that the display name
        // selected.
        for (int i = 0; i < m_screenNumber && it.rem > 0; ++i)
            xcb_screen_next(&it);
        if (it.rem > 0)
            m_root = it.data->root;
    }
    // Also right after a failed connect, as xcb requires the error connection to be released the
    // same way.
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool open() const { return m_root != XCB_WINDOW_NONE; }
    xcb_window_t root() const { return m_root; }
    int screenNumber() const { return m_screenNumber; }

    std::vector<xcb_window_t> children(xcb_window_t window) const
    {
        Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        return {first, first + xcb_query_tree_children_length(tree.get())};
    }

    // The class part of WM_CLASS ("instance\0class\0"); empty when the window has none.
    std::string className(xcb_window_t window) const
    {
        // The length is counted in 32-bit units, so 256 reads up to 1024 bytes.
        Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr));
        // A missing property still yields a reply, but with format 0.
        if (!reply || reply->format != 8)
            return {};
        const std::string_view value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
        // For "panel\0Clock-applet\0" the first null is at 5, and the rest up to the next null is
        // "Clock-applet". The last null may be missing; without the first there is no class part.
        const std::size_t end = value.find('\0');
        if (end == std::string_view::npos)
            return {};
        const std::string_view rest = value.substr(end + 1);
        return std::string(rest.substr(0, rest.find('\0')));
    }

    xcb_window_t selectionOwner(const std::string& name) const
    {
        // The 1 means only-if-exists, so probing doesn't create the atom on the server.
        Owned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return XCB_WINDOW_NONE; // nobody ever named the selection, so nobody owns it
        Owned<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr));
        if (!owner)
            return XCB_WINDOW_NONE;
        return owner->owner;
    }

private:
    // Must stay declared before m_connection: members are initialised in this order, and a later
    // "= 0" would overwrite the number that xcb_connect() stored.
    int m_screenNumber = 0;
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

xcb_window_t childOfClass(const Display& display, xcb_window_t parent, std::string_view className)
{
    for (xcb_window_t child : display.children(parent)) {
        if (display.className(child) == className)
            return child;
    }
    return XCB_WINDOW_NONE;
}

// A top-level taskbar, also one a window manager has put into a frame of its own.
bool hasTaskbarClock(const Display& display)
{
    for (xcb_window_t top : display.children(display.root())) {
        // Checks the top-level window and its direct children, so a taskbar nested deeper than one
        // frame isn't found.
        std::vector<xcb_window_t> candidates = {top};
        for (xcb_window_t child : display.children(top))
            candidates.push_back(child);
        for (xcb_window_t candidate : candidates) {
            if (display.className(candidate) != "Shell_TrayWnd")
                continue;
            const xcb_window_t notify = childOfClass(display, candidate, "TrayNotifyWnd");
            if (notify != XCB_WINDOW_NONE && childOfClass(display, notify, "TrayClockWClass") != XCB_WINDOW_NONE)
                return true;
        }
    }
    return false;
}

// The applet's own top-level window (its group leader) carries the class too; only a window
// inside another one is the clock in a panel.
bool hasMateClock(const Display& display)
{
    // Walks the whole tree with an explicit stack. Top-level windows go in without a class test,
    // and only children are compared, which keeps the group leader from matching.
    std::vector<xcb_window_t> pending = display.children(display.root());
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        for (xcb_window_t child : display.children(window)) {
            if (display.className(child) == "Clock-applet")
                return true;
            pending.push_back(child);
        }
    }
    return false;
}

} // namespace

ProbeResult probeDisplay()
{
    const Display display;
    ProbeResult result;
    if (!display.open()) {
        const char* name = std::getenv("DISPLAY");
        result.error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return result;
    }
    // The order matters: a display with both a panel clock and a system tray reports the clock.
    // The tray selection is named per screen, for example "_NET_SYSTEM_TRAY_S0" on screen 0.
    if (hasTaskbarClock(display))
        result.offer = Offer::TaskbarClock;
    else if (hasMateClock(display))
        result.offer = Offer::MateClock;
    else if (display.selectionOwner("_NET_SYSTEM_TRAY_S" + std::to_string(display.screenNumber())) != XCB_WINDOW_NONE)
        result.offer = Offer::SystemTray;
    return result;
}

const char* offerName(Offer offer)
{
    // There is no default label, so compilers can warn when a new Offer value isn't handled here.
    switch (offer) {
    case Offer::TaskbarClock:
        return "taskbar-clock";
    case Offer::MateClock:
        return "mate-clock";
    case Offer::SystemTray:
        return "tray";
    case Offer::Nothing:
        break;
    }
    return "none";
}

} // namespace standin
