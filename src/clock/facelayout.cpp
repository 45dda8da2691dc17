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

FaceLayout layOutFace(QSize slot, QPoint designPlace, QSize pictureSize, const QString& shortTime, double pointSize,
    const TextMeasure& measure, bool fitTheDesign)
{
    // A window without a slot yet (nothing docked) keeps the design; a slot that holds the
    // picture but not at its place moves it up and left just far enough.
    if (slot.isEmpty() || (slot.width() >= pictureSize.width() && slot.height() >= pictureSize.height())) {
        const QPoint place = slot.isEmpty() ? designPlace
                                            : QPoint(std::min(designPlace.x(), slot.width() - pictureSize.width()),
                                                  std::min(designPlace.y(), slot.height() - pictureSize.height()));
        const QStringList lines { shortTime };
        if (!fitTheDesign)
            return { QRect(place, pictureSize), false, lines, pointSize };
        // Only as wide as the picture: a line may stand taller than it, as the style's always
        // did, its digits inside.
        const QSize room(pictureSize.width(), std::numeric_limits<int>::max());
        return { QRect(place, pictureSize), false, lines, fittedSize(lines, room, pointSize, measure) };
    }
    // A slot about as high as it is wide (a tray's square icons) takes the hours over the
    // minutes; a wide one the time on one line.
    const bool square = slot.width() * 2 <= slot.height() * 3;
    const QStringList lines = square ? hoursOverMinutes(shortTime) : QStringList { shortTime };
    return { QRect(QPoint(0, 0), slot), true, lines, fittedSize(lines, slot, pointSize, measure) };
}

} // namespace mdlClock
