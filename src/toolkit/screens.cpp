#include "toolkit/screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace toolkit {

QRect nativeGeometry(const QScreen& screen)
{
    // Qt keeps a screen's top-left corner in device pixels and scales only its size.
    const QRect logical = screen.geometry();
    const double scale = screen.devicePixelRatio();
    return { logical.topLeft(),
        QSize(static_cast<int>(std::lround(logical.width() * scale)), static_cast<int>(std::lround(logical.height() * scale))) };
}

QScreen* screenAtNative(QPoint point)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (nativeGeometry(*screen).contains(point))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QScreen* screenAtLogical(QPoint point)
{
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

double scaleOf(const QScreen* screen)
{
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

} // namespace toolkit
