#include "platform/toolwindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// The toolkit's X11 windows of the tool kind say "utility" but carry no skip states, so task
// lists show them. The states are written before the first map on a connection of our own;
// the toolkit merges its own states into what it finds there when it maps the window.
namespace platform {
namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

void keepOffTaskbar(WindowHandle window)
{
    if (window == kNullWindow)
        return;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
        const xcb_atom_t states[] = { atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
            atom(connection, "_NET_WM_STATE_SKIP_PAGER") };
        if (state != XCB_ATOM_NONE && states[0] != XCB_ATOM_NONE && states[1] != XCB_ATOM_NONE) {
            xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window), state,
                XCB_ATOM_ATOM, 32, 2, states);
            // A round trip: the server has the states before the toolkit's map request.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
    }
    xcb_disconnect(connection);
}

} // namespace platform
