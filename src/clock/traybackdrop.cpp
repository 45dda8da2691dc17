#include "clock/traybackdrop.h"

#include <algorithm>
#include <cstdlib>

namespace mdlClock {
namespace {
// A panel's background is flat or a gentle gradient along a row: neighbours differ a little.
bool near(QRgb a, QRgb b)
{
    constexpr int tolerance = 8;
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
} // namespace

bool iconMatchesPanel(const ClockCapture& capture)
{
    const QImage& pixels = capture.pixels;
    if (pixels.isNull() || capture.clockWidth <= 0)
        return false;
    const int last = capture.clockLeft + capture.clockWidth - 1;
    const bool leftSide = capture.clockLeft > 0;
    const bool rightSide = last + 1 < pixels.width();
    if (!leftSide && !rightSide)
        return true;
    int agreeing = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const bool left = leftSide && near(pixels.pixel(capture.clockLeft, y), pixels.pixel(capture.clockLeft - 1, y));
        const bool right = rightSide && near(pixels.pixel(last, y), pixels.pixel(last + 1, y));
        agreeing += left || right ? 1 : 0;
    }
    // A row at the top or bottom may be the tray's own frame.
    return agreeing >= pixels.height() - std::max(1, pixels.height() / 10);
}

} // namespace mdlClock
