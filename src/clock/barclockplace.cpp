#include "clock/barclockplace.h"

#include <cmath>
#include <cstdlib>

namespace mdlClock {
namespace {

// The small taskbar is 32 pixels of the scale thick, the default one 48: a bar below the middle
// of the two is the small one.
constexpr double kSmallBarBelow = 40;

std::int32_t rounded(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

bool horizontal(BarEdge edge)
{
    return edge == BarEdge::Bottom || edge == BarEdge::Top;
}

} // namespace

BarEdge barEdge(const platform::ScreenRect& taskbar, const platform::ScreenRect& monitor)
{
    const std::int64_t width = std::int64_t(taskbar.right) - taskbar.left;
    const std::int64_t height = std::int64_t(taskbar.bottom) - taskbar.top;
    if (width >= height) {
        const std::int64_t toTop = std::llabs(std::int64_t(taskbar.top) - monitor.top);
        const std::int64_t toBottom = std::llabs(std::int64_t(monitor.bottom) - taskbar.bottom);
        return toTop < toBottom ? BarEdge::Top : BarEdge::Bottom;
    }
    const std::int64_t toLeft = std::llabs(std::int64_t(taskbar.left) - monitor.left);
    const std::int64_t toRight = std::llabs(std::int64_t(monitor.right) - taskbar.right);
    return toLeft < toRight ? BarEdge::Left : BarEdge::Right;
}

platform::ScreenRect visibleBar(const platform::ScreenRect& taskbar, BarEdge edge, std::int32_t thickness)
{
    const std::int32_t across = horizontal(edge) ? taskbar.bottom - taskbar.top : taskbar.right - taskbar.left;
    if (thickness <= 0 || thickness >= across)
        return taskbar;
    platform::ScreenRect bar = taskbar;
    switch (edge) {
    case BarEdge::Bottom:
        bar.top = taskbar.bottom - thickness;
        break;
    case BarEdge::Top:
        bar.bottom = taskbar.top + thickness;
        break;
    case BarEdge::Left:
        bar.right = taskbar.left + thickness;
        break;
    case BarEdge::Right:
        bar.left = taskbar.right - thickness;
        break;
    }
    return bar;
}

platform::ScreenRect barClockPlace(const platform::ScreenRect& bar, BarEdge edge, double scale)
{
    const std::int32_t across = horizontal(edge) ? bar.bottom - bar.top : bar.right - bar.left;
    if (across <= 0)
        return {};
    const bool small = scale > 0 && across / scale < kSmallBarBelow;
    const double b = across * (small ? 0.75 : 0.5);
    const std::int32_t length = rounded(b * 11 / 3);
    const std::int32_t strip = rounded(b * 5 / 24);
    platform::ScreenRect place = bar;
    if (horizontal(edge)) {
        place.right = bar.right - strip;
        place.left = place.right - length;
    } else {
        place.bottom = bar.bottom - strip;
        place.top = place.bottom - length;
    }
    return place;
}

} // namespace mdlClock
