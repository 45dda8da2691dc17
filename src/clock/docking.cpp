#include "clock/docking.h"

#include "clock/docksize.h"
#include "toolkit/twips.h"

#include <QWidget>
#include <QWindow>

namespace mdlClock {

platform::WindowHandle findTrayClock(platform::NativeWindows& native)
{
    const platform::WindowHandle taskbar = native.findTopLevel("Shell_TrayWnd");
    const platform::WindowHandle notificationArea = native.findChild(taskbar, "TrayNotifyWnd");
    return native.findChild(notificationArea, "TrayClockWClass");
}

platform::WindowHandle DockInTray(QWidget& window, platform::NativeWindows& native, platform::ScreenRect& clockRect)
{
    const platform::WindowHandle clock = findTrayClock(native);
    if (const std::optional<platform::ScreenRect> rect = native.windowRect(clock))
        clockRect = *rect;

    const DockSizeTwips size = dockSizeTwips(clockRect);
    window.move(0, 0);
    window.resize(toolkit::twipsToPixels(size.width), toolkit::twipsToPixels(size.height));

    if (clock != platform::kNullWindow) {
        window.winId(); // the native window must exist before it can change parent
        QWindow* clockWindow = QWindow::fromWinId(WId(clock));
        window.windowHandle()->setParent(clockWindow);
        window.windowHandle()->setPosition(0, 0);
    }
    return clock;
}

} // namespace mdlClock
