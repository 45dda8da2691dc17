#include "clock/timesource.h"

#include "clock/shorttime.h"

namespace mdlClock {

SystemTimeSource::SystemTimeSource(const QLocale& locale)
    : m_locale(locale)
    , m_format(timeFormatWithSeconds(locale))
{
}

QString SystemTimeSource::timeText() const
{
    return m_locale.toString(QTime::currentTime(), m_format);
}

} // namespace mdlClock
