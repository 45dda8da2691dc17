#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace mdlClock {

// The time of day as the user reads it: the current time in the user's format with seconds,
// for instance "10:02:05" or "9:05:07 PM". A seam, so that tests can fix the time.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual QString timeText() const = 0;
};

class SystemTimeSource final : public TimeSource {
public:
    explicit SystemTimeSource(const QLocale& locale = QLocale::system());
    QString timeText() const override;

private:
    QLocale m_locale;
    QString m_format;
};

// A time source that always tells the same time.
class FixedTimeSource final : public TimeSource {
public:
    explicit FixedTimeSource(QString text)
        : m_text(std::move(text))
    {
    }
    void setTimeText(QString text) { m_text = std::move(text); }
    QString timeText() const override { return m_text; }

private:
    QString m_text;
};

} // namespace mdlClock
