#include "clock/facelayout.h"

#include <algorithm>

namespace mdlClock {
namespace {

// The largest point size, down from the style's in half points, at which every line fits
// into room; the smallest size where none does.
double fittedSize(const QStringList& lines, QSize room, double pointSize, const TextMeasure& measure)
{
    const auto fits = [&](double size) {
        int height = 0;
        for (const QString& line : lines) {
            const QSize extent = measure(line, size);
            if (extent.width() > room.width())
                return false;
            height += extent.height();
        }
        return height <= room.height();
    };
    double size = pointSize;
    while (size > kSmallestPointSize && !fits(size))
        size = std::max(kSmallestPointSize, size - 0.5);
    return size;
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
    const TextMeasure& measure)
{
    const QRect design(designPlace, pictureSize);
    // A window without a slot yet (nothing docked) keeps the design.
    if (slot.isEmpty() || QRect(QPoint(0, 0), slot).contains(design)) {
        const QStringList lines { shortTime };
        return { design, false, lines, fittedSize(lines, pictureSize, pointSize, measure) };
    }
    // A slot about as high as it is wide (a tray's square icons) takes the hours over the
    // minutes; a wide one the time on one line.
    const bool square = slot.width() * 2 <= slot.height() * 3;
    const QStringList lines = square ? hoursOverMinutes(shortTime) : QStringList { shortTime };
    return { QRect(QPoint(0, 0), slot), true, lines, fittedSize(lines, slot, pointSize, measure) };
}

} // namespace mdlClock
