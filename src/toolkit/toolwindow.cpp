#include "toolkit/toolwindow.h"

#include "platform/toolwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace toolkit {

Qt::WindowFlags fixedDialogFlags()
{
    constexpr Qt::WindowFlags kFrame = Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
#ifdef Q_OS_WIN
    // A tool window would have the small caption.
    return Qt::Dialog | kFrame;
#else
    return Qt::Tool | kFrame;
#endif
}

QWidget* dialogOwner()
{
#ifdef Q_OS_WIN
    static QPointer<QWidget> owner;
    if (owner.isNull()) {
        owner = new QWidget(nullptr, Qt::Window);
        owner->setObjectName(QStringLiteral("dialogOwner"));
        owner->winId(); // a window of the system's from now on, never shown
        qAddPostRoutine([] { delete owner.data(); });
    }
    return owner.data();
#else
    return nullptr;
#endif
}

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
