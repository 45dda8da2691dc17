#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

#include <functional>

namespace mdlClock {

// The time text without its seconds: everything before the second colon, and what follows the
// seconds' digits. "10:02:05" gives "10:02" and "9:05:07 PM" gives "9:05 PM": a 12-hour time
// without its day period would be wrong half the day. A text with fewer than two colons is
// returned whole.
QString ShortTime(const QString& text);

// The face's tooltip: the time text and, on a line of its own, the date, as the clock it covers
// told them. Without a date, the time alone.
QString faceToolTip(const QString& timeText, const QString& dateText);

// The locale's long time format without its time-zone part: "HH:mm:ss", "h:mm:ss AP". A format
// without seconds stays one ("HH:mm").
QString timeTextFormat(const QLocale& locale);

// Whether the face's text, ShortTime of the time text, changes within the minute of the moment
// `at` (milliseconds since the epoch): where the user's format keeps its seconds there (fewer
// than two colons, as in "9.12.24" or "9時12分24秒"). timeText gives the time text of a moment.
bool shortTimeKeepsSeconds(const std::function<QString(qint64)>& timeText, qint64 at);

} // namespace mdlClock

