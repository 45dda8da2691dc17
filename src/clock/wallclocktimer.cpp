/*
 * Turns a time source's single wake-up into a repeating tick. Each wake-up that counts emits
 * timeout() and then asks the source for the next boundary, so the chain lasts only as long as
 * aim() is called again.
 */
#include "clock/wallclocktimer.h"

#include "clock/timesource.h"

namespace mdlClock {

WallClockTimer::WallClockTimer(TimeSource& source, QObject* parent)
    : QObject(parent)
    , m_source(source)
{
    connect(&m_source, &TimeSource::due, this, &WallClockTimer::sourceDue);
    connect(&m_source, &TimeSource::changed, this, &WallClockTimer::sourceChanged);
}

qint64 WallClockTimer::nextBoundary(qint64 at, Step step)
{
    const qint64 length = static_cast<int>(step);
    // Rounds down for negative moments too: -1 with a minute step gives -1, hence boundary 0. A
    // moment exactly on a boundary yields the following one, 60000 giving 120000.
    const qint64 whole = at >= 0 ? at / length : (at - length + 1) / length;
    return (whole + 1) * length;
}

void WallClockTimer::start()
{
    m_active = true;
    aim();
}

void WallClockTimer::stop()
{
    // The source's wake-up is not cancelled; sourceDue ignores it while this is false.
    m_active = false;
    m_nextAt = -1;
}

void WallClockTimer::setStep(Step step)
{
    m_step = step;
    if (m_active)
        aim();
}

// Every whole minute of the epoch is a whole minute of local time: zones differ from UTC by
// whole minutes.
void WallClockTimer::aim()
{
    m_nextAt = nextBoundary(m_source.now(), m_step);
    m_source.wakeAt(m_nextAt);
}

void WallClockTimer::sourceDue()
{
    if (!m_active)
        return;
    // A wake-up that comes early is asked for again, so no tick precedes its boundary.
    if (m_source.now() < m_nextAt) {
        m_source.wakeAt(m_nextAt);
        return;
    }
    emit timeout();
    aim();
}

void WallClockTimer::sourceChanged()
{
    if (!m_active)
        return;
    emit timeout();
    aim();
}

} // namespace mdlClock
