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

HostSearch searchHosts(platform::NativeWindows& native)
{
    HostSearch search;
    search.taskbarClock = findTrayClock(native);
    if (search.taskbarClock == platform::kNullWindow)
        search.clockApplet = native.findDescendant(platform::kNullWindow, "Clock-applet");
    return search;
}

std::unique_ptr<QWindow> DockInTray(QWidget& window, platform::NativeWindows& native, platform::WindowHandle clock,
    platform::ScreenRect& clockRect)
{
    if (const std::optional<platform::ScreenRect> rect = native.windowRect(clock))
        clockRect = *rect;

    const DockSizeTwips size = dockSizeTwips(clockRect);
    window.move(0, 0);
    window.resize(toolkit::twipsToPixels(size.width), toolkit::twipsToPixels(size.height));

    if (clock == platform::kNullWindow)
        return nullptr;
    window.winId(); // the native window must exist before it can change parent
    std::unique_ptr<QWindow> clockWindow(QWindow::fromWinId(WId(clock)));
    QWindow* own = window.windowHandle();
    own->setParent(clockWindow.get());
    // A native window made anew after a lost host starts where the toolkit places new
    // windows, though the toolkit already counts it at (0, 0) and would not move it there.
    own->setPosition(1, 0);
    own->setPosition(0, 0);
    return clockWindow;
}

} // namespace mdlClock
