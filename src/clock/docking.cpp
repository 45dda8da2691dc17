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
    // One geometry call, not move() and resize(): a move of a window without its native
    // window counts the position as the frame's, which the toolkit then shifts by what it
    // takes for the frame of a window inside another program's (the clock's offset in the
    // taskbar).
    window.setGeometry(0, 0, toolkit::twipsToPixels(size.width), toolkit::twipsToPixels(size.height));

    if (clock == platform::kNullWindow)
        return nullptr;
    window.winId(); // the native window must exist before it can change parent
    std::unique_ptr<QWindow> clockWindow(QWindow::fromWinId(WId(clock)));
    window.windowHandle()->setParent(clockWindow.get());
    window.windowHandle()->setPosition(0, 0);
    return clockWindow;
}

} // namespace mdlClock
