#include "clock/timesource.h"

#include "clock/shorttime.h"
#include "platform/wallclock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

namespace mdlClock {

SystemTimeSource::SystemTimeSource(const QString& zoneFile)
    : m_alarm(platform::createWallClockAlarm())
    , m_zoneWatch(platform::createFileWatch(zoneFile.toStdString()))
{
    readLocale();
    if (m_alarm) {
        m_alarmNotifier = new QSocketNotifier(m_alarm->descriptor(), QSocketNotifier::Read, this);
        connect(m_alarmNotifier, &QSocketNotifier::activated, this, &SystemTimeSource::takeAlarm);
    } else {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &SystemTimeSource::timerFired);
    }
    if (m_zoneWatch) {
        m_zoneNotifier = new QSocketNotifier(m_zoneWatch->descriptor(), QSocketNotifier::Read, this);
        connect(m_zoneNotifier, &QSocketNotifier::activated, this, &SystemTimeSource::takeZoneFile);
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        app->installNativeEventFilter(this);
    }
}

SystemTimeSource::~SystemTimeSource()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

qint64 SystemTimeSource::now() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The conversion to local time asks the C library, which reads the zone file again when it has
// been replaced: the text follows a new zone at the next text asked for.
QString SystemTimeSource::timeText(qint64 at) const
{
    return m_locale.toString(QDateTime::fromMSecsSinceEpoch(at).time(), m_format);
}

void SystemTimeSource::wakeAt(qint64 at)
{
    m_wakeAt = at;
    if (m_alarm && m_alarm->arm(at))
        return;
    if (m_timer == nullptr) {
        // No alarm, or the system refused it: a timer does the work from now on. The notifier
        // goes before the descriptor it watches is closed.
        delete m_alarmNotifier;
        m_alarmNotifier = nullptr;
        m_alarm.reset();
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &SystemTimeSource::timerFired);
    }
    m_timer->start(int(std::clamp<qint64>(at - now(), 0, 60'000)));
}

void SystemTimeSource::timerFired()
{
    // The timer runs on the steady clock; the wall clock may not be there yet.
    if (m_wakeAt >= 0 && now() < m_wakeAt) {
        m_timer->start(int(std::clamp<qint64>(m_wakeAt - now(), 1, 60'000)));
        return;
    }
    emit due();
}

void SystemTimeSource::takeAlarm()
{
    switch (m_alarm->take()) {
    case platform::WallClockAlarm::Ring::Due:
        emit due();
        break;
    case platform::WallClockAlarm::Ring::ClockSet:
        emit changed();
        break;
    case platform::WallClockAlarm::Ring::Nothing:
        break;
    }
}

void SystemTimeSource::takeZoneFile()
{
    if (m_zoneWatch->take())
        emit changed();
}

void SystemTimeSource::readLocale()
{
    m_locale = QLocale();
    m_format = timeTextFormat(m_locale);
}

// QEvent::LocaleChange reaches every widget; the text changes once, on the first of them.
bool SystemTimeSource::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        const QString name = m_locale.name();
        const QString format = m_format;
        readLocale();
        if (m_locale.name() != name || m_format != format)
            emit changed();
    }
    return TimeSource::eventFilter(watched, event);
}

bool SystemTimeSource::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType.startsWith("windows_") && platform::isClockChangeMessage(message)) {
        readLocale();
        emit changed();
    }
    return false;
}

} // namespace mdlClock
