#pragma once

#include "clock/backdroprebuild.h"
#include "platform/nativewindows.h"

#include <QImage>

namespace mdlClock {

// What the screen shows in a rectangle of device pixels, one image pixel for each of them.
// The image's device pixel ratio is the scale of the screen it was taken from, so drawn at a
// window's (0, 0) it covers that window pixel for pixel. Null for an empty rectangle.
QImage grabScreenPixels(const platform::ScreenRect& rect);

// What the screen shows of a clock's rectangle (device pixels) and of the column just left and
// right of it, where the clock's screen has them.
ClockCapture grabClock(const platform::ScreenRect& clock);

} // namespace mdlClock
