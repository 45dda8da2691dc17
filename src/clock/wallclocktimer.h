#pragma once

#include <QObject>

namespace mdlClock {

class TimeSource;

// A timer on the wall clock rather than on the time since it started: timeout() at each whole
// minute, or each whole second while set to seconds, of the time source's clock, and at once
// when the source says the time may have jumped (the clock set, another zone or time format).
// Between two of them the process sleeps.
class WallClockTimer final : public QObject {
    Q_OBJECT

public:
    enum class Step : int { Minute = 60'000, Second = 1000 };

    explicit WallClockTimer(TimeSource& source, QObject* parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_active; }

    // Aims at the next whole minute or second from now.
    void setStep(Step step);
    Step step() const { return m_step; }

    // The first whole step after the moment `at`.
    static qint64 nextBoundary(qint64 at, Step step);

signals:
    void timeout();

private:
    void aim();
    void sourceDue();
    void sourceChanged();

    TimeSource& m_source;
    Step m_step = Step::Minute;
    bool m_active = false;
    qint64 m_nextAt = -1;
};

} // namespace mdlClock
