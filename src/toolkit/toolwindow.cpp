#include "toolkit/toolwindow.h"

#include "platform/toolwindow.h"

#include <QGuiApplication>
#include <QWidget>

namespace toolkit {

void keepOffTaskbar(QWidget& window)
{
    // The window id is an X11 window only on the xcb platform (not offscreen, for instance).
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        platform::keepOffTaskbar(static_cast<platform::WindowHandle>(window.winId()));
}

void keepUnmanaged(QWidget& window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        window.setWindowFlag(Qt::X11BypassWindowManagerHint);
}

} // namespace toolkit
