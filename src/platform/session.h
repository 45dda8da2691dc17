#pragma once

// The session of the user's desktop the process belongs to. Plain C++ types only, so each
// backend builds without Qt.

#include <string>

namespace platform {

// As the system names it: on Windows the number of the logon session ("1"), elsewhere the X
// display of the environment ($DISPLAY, unnormalised; empty without one).
std::string desktopSession();

} // namespace platform
