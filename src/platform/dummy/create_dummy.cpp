#include "platform/nativewindows.h"

namespace platform {

// Hosts with neither X11 nor Win32 get the backend that finds nothing.
std::unique_ptr<NativeWindows> createNativeWindows()
{
    return createDummyNativeWindows();
}

} // namespace platform
