#include "platform/session.h"

#include <windows.h>

namespace platform {

std::string desktopSession()
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return {};
    return std::to_string(session);
}

} // namespace platform
