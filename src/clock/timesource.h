#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class QTimer;
namespace platform {
class ClockChangeWatch;
class FileWatch;
class LoopTimer;
class WallClockAlarm;
} // namespace platform

namespace mdlClock {

// The wall clock as the face reads it: the time, its text, one wake-up at a wall-clock moment,
// and word that the text may have jumped. A seam, so that tests can set the clock.
class TimeSource : public QObject {
    Q_OBJECT

public:
    // The wall-clock time in milliseconds since the epoch.
    virtual qint64 now() const = 0;

    // The time of day at the moment `at` as the user reads it: the user's time format (with its
    // seconds and AM/PM marker, without the time zone) in the local time zone, for instance
    // "10:02:05" or "9:05:07 PM".
    virtual QString timeText(qint64 at) const = 0;
    QString timeText() const { return timeText(now()); }

    // The date of the moment `at` in the user's long date format, in the local time zone; empty
    // from a source that knows of no date.
    virtual QString dateText(qint64 at) const
    {
        Q_UNUSED(at);
        return {};
    }
    QString dateText() const { return dateText(now()); }

    // One wake-up: due() at the wall-clock moment `at`, in milliseconds since the epoch, or at
    // once when it has passed. Replaces the wake-up asked for before.
    virtual void wakeAt(qint64 at) = 0;

signals:
    void due();
    // The clock was set (by hand, by time sync, on a resume), or the time zone or the user's
    // time format changed: the time text may have jumped.
    void changed();
};

// The system's wall clock. On Linux the wake-up is a timerfd on CLOCK_REALTIME that the kernel
// also wakes when the clock is set; a change of zone is seen on the zone file through inotify,
// of the time format as QEvent::LocaleChange; on Windows the wake-up is a timer on the main
// thread's message loop, aimed at the moment, and the platform layer's clock change watch
// tells of all three.
class SystemTimeSource final : public TimeSource {
    Q_OBJECT

public:
    // zoneFile names the local time zone (read by the C library when TZ is not set).
    explicit SystemTimeSource(const QString& zoneFile = QStringLiteral("/etc/localtime"));
    ~SystemTimeSource() override;

    using TimeSource::dateText;
    using TimeSource::timeText;
    qint64 now() const override;
    QString timeText(qint64 at) const override;
    QString dateText(qint64 at) const override;
    void wakeAt(qint64 at) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readLocale();
    void takeAlarm();
    void takeZoneFile();
    void aimTimer(qint64 milliseconds);
    void timerFired();

    QLocale m_locale;
    QString m_format;
    std::unique_ptr<platform::WallClockAlarm> m_alarm;
    QSocketNotifier* m_alarmNotifier = nullptr;
    // Where the system has no alarm: a timer aimed at the moment, the system's own on the
    // message loop where it has one, else Qt's.
    std::unique_ptr<platform::LoopTimer> m_loopTimer;
    QTimer* m_timer = nullptr;
    qint64 m_wakeAt = -1;
    std::unique_ptr<platform::FileWatch> m_zoneWatch;
    QSocketNotifier* m_zoneNotifier = nullptr;
    std::unique_ptr<platform::ClockChangeWatch> m_clockWatch;
};

// A time source that tells what it is told: a fixed text, a clock that moves only when set,
// and the wake-up last asked for, kept for a test to look at (-1 when none was asked for).
class FixedTimeSource final : public TimeSource {
    Q_OBJECT

public:
    explicit FixedTimeSource(QString text, qint64 now = 0)
        : m_text(std::move(text))
        , m_now(now)
    {
    }
    void setTimeText(QString text) { m_text = std::move(text); }
    void setDateText(QString text) { m_date = std::move(text); }
    void setNow(qint64 now) { m_now = now; }
    qint64 wakeUpAskedFor() const { return m_wakeAt; }

    using TimeSource::timeText;
    qint64 now() const override { return m_now; }
    using TimeSource::dateText;
    QString timeText(qint64) const override { return m_text; }
    QString dateText(qint64) const override { return m_date; }
    void wakeAt(qint64 at) override { m_wakeAt = at; }

private:
    QString m_text;
    QString m_date;
    qint64 m_now;
    qint64 m_wakeAt = -1;
};

} // namespace mdlClock
