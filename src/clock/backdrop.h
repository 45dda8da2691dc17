#pragma once

#include "platform/nativewindows.h"

#include <QImage>

namespace mdlClock {

// What the screen shows in a rectangle of device pixels, one image pixel for each of them.
// The image's device pixel ratio is the scale of the screen it was taken from, so drawn at a
// window's (0, 0) it covers that window pixel for pixel. Null for an empty rectangle.
QImage grabScreenPixels(const platform::ScreenRect& rect);

// Whether every pixel is black: what a window shows that has not drawn itself yet (a panel's
// applet just started draws black first, its background later). True for a null image.
bool isAllBlack(const QImage& image);

} // namespace mdlClock
