#include "clock/facelayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mdlClock {
namespace {

// The largest point size, in half points up to the style's, at which every line fits into
// room; the smallest size where none does. Halved intervals: a style of 32,767 points costs
// a few measures, not thousands.
double fittedSize(const QStringList& lines, QSize room, double pointSize, const TextMeasure& measure)
{
    const auto fits = [&](double size) {
        std::int64_t height = 0;
        for (const QString& line : lines) {
            const QSize extent = measure(line, size);
            if (extent.width() > room.width())
                return false;
            height += extent.height();
        }
        return height <= room.height();
    };
    if (pointSize <= kSmallestPointSize || fits(pointSize))
        return std::max(pointSize, kSmallestPointSize);
    // In half points: low always fits (or is the smallest), high never does.
    auto low = static_cast<std::int64_t>(std::ceil(kSmallestPointSize * 2));
    auto high = static_cast<std::int64_t>(std::ceil(pointSize * 2));
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        if (fits(middle / 2.0))
            low = middle;
        else
            high = middle;
    }
    return low / 2.0;
}

} // namespace

QStringList hoursOverMinutes(const QString& shortTime)
{
    qsizetype digits = 0;
    while (digits < shortTime.size() && shortTime.at(digits).isDigit())
        ++digits;
    if (digits == 0 || digits == shortTime.size())
        return { shortTime };
    const QChar separator = shortTime.at(digits);
    const bool word = separator.isLetter();
    QString hours = shortTime.left(word ? digits + 1 : digits);
    QString rest = shortTime.mid(digits + 1).trimmed();
    if (rest.isEmpty())
        return { shortTime };
    return { hours, rest };
}

double designScale(QSize slot, QSize design)
{
    if (slot.isEmpty() || design.isEmpty())
        return 1;
    return std::min(double(slot.width()) / design.width(), double(slot.height()) / design.height());
}

bool squareSlot(QSize slot)
{
    return slot.width() * 2 <= slot.height() * 3;
}

FaceLayout layOutFace(QSize slot, const FaceDesign& design, QSize pictureSize, const QString& shortTime,
    double pointSize, const TextMeasure& measure)
{
    if (!slot.isEmpty() && squareSlot(slot)) {
        // The design's height would leave a time too small to read in an icon: the picture fills
        // it, and the time no larger than the style's scaled to the icon's height.
        const QStringList lines = hoursOverMinutes(shortTime);
        const double scaled = pointSize * double(slot.height()) / design.window.height();
        return { QRect(QPoint(0, 0), slot), 1, true, lines, fittedSize(lines, slot, scaled, measure) };
    }
    const double factor = designScale(slot, design.window);
    // What of the picture the design's window shows: a larger one is cut at its edges.
    const QSize shown(std::clamp(pictureSize.width(), 0, std::max(0, design.window.width() - design.place.x())),
        std::clamp(pictureSize.height(), 0, std::max(0, design.window.height() - design.place.y())));
    const QPointF corner = slot.isEmpty()
        ? QPointF(0, 0)
        : QPointF((slot.width() - design.window.width() * factor) / 2, (slot.height() - design.window.height() * factor) / 2);
    const QPointF topLeft = corner + QPointF(design.place) * factor;
    const QPoint place(qRound(topLeft.x()), qRound(topLeft.y()));
    // Rounded down, so that the scaled picture covers every pixel of its box.
    const auto down = [factor](int extent) { return int(std::floor(extent * factor + 1e-9)); };
    const QSize size(down(shown.width()), down(shown.height()));
    const QStringList lines { shortTime };
    // Only as wide as the picture: a line may stand taller than it, as the style's always did,
    // its digits inside.
    const QSize room(size.width() > 0 ? size.width() : std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    return { QRect(place, size), factor, false, lines, fittedSize(lines, room, pointSize * factor, measure) };
}

} // namespace mdlClock
