#pragma once

#include <QPoint>
#include <QRect>

class QScreen;

namespace toolkit {

// A screen's rectangle in device pixels (the native window system's screen coordinates).
QRect nativeGeometry(const QScreen& screen);

// The screen that holds a point given in device pixels; the primary screen when none does
// (null only without any screen).
QScreen* screenAtNative(QPoint point);

// The screen that holds a point in logical pixels (the pointer's position, for instance); the
// primary screen when none does.
QScreen* screenAtLogical(QPoint point);

// Device pixels per logical pixel on a screen; 1 without one.
double scaleOf(const QScreen* screen);

} // namespace toolkit
