#pragma once

// Window-manager hints that the toolkit does not give a tool window on every system. Plain
// C++ types only, so each backend builds without Qt.

#include "platform/nativewindows.h"

namespace platform {

// Asks the window manager to give the window no taskbar button and no place in a pager. Call
// it before the window is first shown; where the toolkit's tool windows already have no
// taskbar button it does nothing.
void keepOffTaskbar(WindowHandle window);

} // namespace platform
