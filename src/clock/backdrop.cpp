#include "clock/backdrop.h"

#include "toolkit/screens.h"

#include <QPixmap>
#include <QScreen>

#include <QtNumeric>

#include <cmath>

namespace mdlClock {

QImage grabScreenPixels(const platform::ScreenRect& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    QScreen* screen = toolkit::screenAtNative(QPoint(rect.left, rect.top));
    if (screen == nullptr || width <= 0 || height <= 0)
        return {};

    // grabWindow takes logical pixels from the screen's top-left corner (the X11 and Windows
    // backends add the corner's place themselves) and multiplies them by the screen's scale: ask
    // for the logical rectangle that covers the device one, then cut the device pixels out of it.
    const QPoint corner = toolkit::nativeGeometry(*screen).topLeft();
    const double scale = screen->devicePixelRatio();
    const auto logicalDown = [scale](int device) { return static_cast<int>(std::floor(device / scale)); };
    const auto logicalUp = [scale](int device) { return static_cast<int>(std::ceil(device / scale)); };
    const auto device = [scale](int logical) { return qRound(logical * scale); }; // as Qt scales a point
    const int deviceLeft = rect.left - corner.x();
    const int deviceTop = rect.top - corner.y();
    const int left = logicalDown(deviceLeft);
    const int top = logicalDown(deviceTop);
    const QImage grabbed = screen->grabWindow(0, left, top, logicalUp(rect.right - corner.x()) - left,
                                      logicalUp(rect.bottom - corner.y()) - top)
                               .toImage();

    QImage pixels = grabbed.copy(deviceLeft - device(left), deviceTop - device(top), width, height);
    pixels.setDevicePixelRatio(scale);
    return pixels;
}

ClockCapture grabClock(const platform::ScreenRect& clock)
{
    QScreen* screen = toolkit::screenAtNative(QPoint(clock.left, clock.top));
    if (screen == nullptr || clock.right <= clock.left || clock.bottom <= clock.top)
        return {};
    const QRect on = toolkit::nativeGeometry(*screen);
    const int left = clock.left > on.left() ? clock.left - 1 : clock.left;
    const int right = clock.right <= on.right() ? clock.right + 1 : clock.right;
    return { grabScreenPixels({ left, clock.top, right, clock.bottom }), clock.left - left, clock.right - clock.left };
}

} // namespace mdlClock
