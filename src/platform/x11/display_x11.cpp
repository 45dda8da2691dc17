#include "platform/display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

std::string displayProblem()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0')
        return ": DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    const std::string quoted = std::string(" \"") + name + "\": ";
    switch (error) {
    case 0:
        return {};
    case XCB_CONN_ERROR:
        return quoted + "no X server accepts connections there";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return quoted + "not the name of a display";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return quoted + "the display has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return quoted + "out of memory";
    default:
        return quoted + "the X server refused the connection (xcb error " + std::to_string(error) + ")";
    }
}

} // namespace platform
