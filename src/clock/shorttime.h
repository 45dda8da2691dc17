#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace mdlClock {

// Everything before the second colon of a time text: "10:02:05" gives "10:02" and
// "9:05:07 PM" gives "9:05". A text with fewer than two colons is returned whole.
QString ShortTime(const QString& text);

// The locale's long time format without its time-zone part: "HH:mm:ss", "h:mm:ss AP". A format
// without seconds stays one ("HH:mm").
QString timeTextFormat(const QLocale& locale);

} // namespace mdlClock

