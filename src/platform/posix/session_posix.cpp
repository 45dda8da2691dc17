/*
 * Takes the DISPLAY variable as the session's name, empty when unset.
 */
#include "platform/session.h"

#include <cstdlib>

namespace platform {

std::string desktopSession()
{
    const char* display = std::getenv("DISPLAY");
    return display ? std::string(display) : std::string();
}

} // namespace platform
