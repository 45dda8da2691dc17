#include "clock/shorttime.h"

namespace mdlClock {

QString ShortTime(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return text;
    // The seconds go, what follows them stays: a 12-hour time keeps its day period.
    qsizetype end = second + 1;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(second) + text.mid(end);
}

QString faceToolTip(const QString& timeText, const QString& dateText)
{
    if (dateText.isEmpty())
        return timeText;
    return timeText + QLatin1Char('\n') + dateText;
}

bool shortTimeKeepsSeconds(const std::function<QString(qint64)>& timeText, qint64 at)
{
    // Seconds 0 and 1 of one minute differ in the seconds alone.
    constexpr qint64 kMinute = 60'000;
    const qint64 minute = (at >= 0 ? at / kMinute : (at - kMinute + 1) / kMinute) * kMinute;
    return ShortTime(timeText(minute)) != ShortTime(timeText(minute + 1000));
}

QString timeTextFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop the time-zone tokens with the spaces around them, leaving any quoted text alone.
    QString result;
    bool quoted = false;
    for (const QChar character : format) {
        if (character == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && character == QLatin1Char('t'))
            continue;
        result += character;
    }
    return result.simplified();
}

} // namespace mdlClock
