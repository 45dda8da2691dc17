#pragma once

// Whether the window system the program draws on can be reached at all, asked before the
// toolkit connects (the toolkit aborts where it cannot). Plain C++ types only.

#include <memory>
#include <string>

namespace platform {

class DisplayCheck {
public:
    virtual ~DisplayCheck() = default;

    // Empty when the display accepted the connection, or when the build draws on no X
    // display; otherwise what is wrong, to follow "cannot open the display":
    // ` ":5": no X server accepts connections there`, `: DISPLAY is not set`.
    virtual const std::string& problem() const = 0;
};

// Connects to the X display of the environment ($DISPLAY) and keeps the connection until the
// check is destroyed: an X server resets when its last client leaves, and one with no other
// client would be resetting just as the toolkit connects.
std::unique_ptr<DisplayCheck> checkDisplay();

} // namespace platform
