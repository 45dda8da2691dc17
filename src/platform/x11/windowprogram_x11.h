#pragma once

#include <xcb/xcb.h>

#include <string>

namespace platform {

// The name of the process whose client made the window: the X resource extension tells the
// client's process, the process table its name. Empty where either does not tell (a client of
// another machine, a server without the extension).
std::string x11WindowProgram(xcb_connection_t* connection, xcb_window_t window);

} // namespace platform
