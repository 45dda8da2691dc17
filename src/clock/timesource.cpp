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
namespace {

// The furthest ahead a wake-up is asked for: the next minute.
constexpr qint64 kLongestStep = 60'000;

} // namespace

SystemTimeSource::SystemTimeSource(const QString& zoneFile)
    : m_alarm(platform::createWallClockAlarm())
    , m_zoneWatch(platform::createFileWatch(zoneFile.toStdString()))
{
    readLocale();
    if (m_alarm) {
        m_alarmNotifier = new QSocketNotifier(m_alarm->descriptor(), QSocketNotifier::Read, this);
        connect(m_alarmNotifier, &QSocketNotifier::activated, this, &SystemTimeSource::takeAlarm);
    } else {
        m_loopTimer = platform::createLoopTimer([this] { timerFired(); });
    }
    if (m_zoneWatch) {
        m_zoneNotifier = new QSocketNotifier(m_zoneWatch->descriptor(), QSocketNotifier::Read, this);
        connect(m_zoneNotifier, &QSocketNotifier::activated, this, &SystemTimeSource::takeZoneFile);
    }
    m_clockWatch = platform::createClockChangeWatch([this] {
        readLocale();
        emit changed();
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

SystemTimeSource::~SystemTimeSource() = default;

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

QString SystemTimeSource::dateText(qint64 at) const
{
    return m_locale.toString(QDateTime::fromMSecsSinceEpoch(at).date(), QLocale::LongFormat);
}

void SystemTimeSource::wakeAt(qint64 at)
{
    m_wakeAt = at;
    if (m_alarm && m_alarm->arm(at))
        return;
    if (m_alarm) {
        // The system refused the alarm: a timer does the work from now on. The notifier goes
        // before the descriptor it watches is closed.
        delete m_alarmNotifier;
        m_alarmNotifier = nullptr;
        m_alarm.reset();
    }
    aimTimer(std::clamp<qint64>(at - now(), 0, kLongestStep));
}

void SystemTimeSource::aimTimer(qint64 milliseconds)
{
    if (m_loopTimer && m_loopTimer->start(milliseconds))
        return;
    m_loopTimer.reset();
    if (m_timer == nullptr) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &SystemTimeSource::timerFired);
    }
    m_timer->start(int(milliseconds));
}

void SystemTimeSource::timerFired()
{
    // The timer runs on the steady clock; the wall clock may not be there yet. A wake-up is
    // never asked for more than a minute ahead, so one that lies further off means the clock
    // was set back, which a system without an alarm need not announce.
    const qint64 ahead = m_wakeAt - now();
    if (m_wakeAt >= 0 && ahead > kLongestStep) {
        emit changed();
        return;
    }
    if (m_wakeAt >= 0 && ahead > 0) {
        aimTimer(std::clamp<qint64>(ahead, 1, kLongestStep));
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

} // namespace mdlClock
