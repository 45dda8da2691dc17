#include "platform/toolwindow.h"

// Systems whose tool windows have no taskbar button already (Win32's tool windows), and hosts
// without a window system we know.
namespace platform {

void keepOffTaskbar(WindowHandle)
{
}

} // namespace platform
