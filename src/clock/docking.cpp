#include "clock/docking.h"

#include "clock/docksize.h"
#include "toolkit/screens.h"

#include <QWidget>
#include <QWindow>

namespace mdlClock {

platform::WindowHandle findTrayClock(platform::NativeWindows& native)
{
    const platform::WindowHandle taskbar = native.findTopLevel("Shell_TrayWnd");
    const platform::WindowHandle notificationArea = native.findChild(taskbar, "TrayNotifyWnd");
    return native.findChild(notificationArea, "TrayClockWClass");
}

void applyDockSize(QWidget& window, const platform::ScreenRect& clock)
{
    // The clock's rectangle is in device pixels of its screen; the window is sized in logical
    // pixels of the same screen.
    const double scale = toolkit::scaleOf(toolkit::screenAtNative(QPoint(clock.left, clock.top)));
    const DockSize size = dockSize(clock, scale);
    window.resize(logicalExtentWithin(size.width, scale), logicalExtentWithin(size.height, scale));
}

platform::WindowHandle DockInTray(QWidget& window, platform::NativeWindows& native, platform::ScreenRect& clockRect)
{
    const platform::WindowHandle clock = findTrayClock(native);
    if (const std::optional<platform::ScreenRect> rect = native.windowRect(clock))
        clockRect = *rect;

    window.move(0, 0);
    applyDockSize(window, clockRect);

    if (clock != platform::kNullWindow) {
        window.winId(); // the native window must exist before it can change parent
        QWindow* clockWindow = QWindow::fromWinId(WId(clock));
        window.windowHandle()->setParent(clockWindow);
        window.windowHandle()->setPosition(0, 0);
    }
    return clock;
}

} // namespace mdlClock
