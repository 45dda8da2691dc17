#pragma once

// Whether the window system the program draws on can be reached at all, asked before the
// toolkit connects (the toolkit aborts where it cannot). Plain C++ types only.

#include <string>

namespace platform {

// Empty when the X display of the environment ($DISPLAY) accepts a connection, or when the
// build draws on no X display; otherwise what is wrong, to follow "cannot open the display":
// ` ":5": no X server accepts connections there`, `: DISPLAY is not set`.
std::string displayProblem();

} // namespace platform
