#include "platform/display.h"

namespace platform {

// A build without the X11 backend leaves the window system to the toolkit.
std::string displayProblem()
{
    return {};
}

} // namespace platform
