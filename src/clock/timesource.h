#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

#include <vector>

namespace mdlClock {

// A time format taken apart once, so that each tick formats the time with a few appends
// instead of QLocale parsing the format and querying the locale again. It handles hours,
// minutes, seconds, the AM/PM marker and literal text in digits of one UTF-16 unit; anything
// else, and any format whose pieces do not give QLocale's own text for a set of sample times,
// is left to QLocale::toString, so the text is always the one QLocale gives.
class TimeFormatter {
public:
    TimeFormatter(const QLocale& locale, const QString& format);

    QString format(QTime time) const;
    // Whether the pieces do the work (false: every call goes to QLocale).
    bool formatsByPieces() const { return !m_pieces.empty(); }

private:
    enum class Field : unsigned char { Text, Hour12, Hour24, Minute, Second, AmPm };
    struct Piece {
        Field field;
        bool padded = false;
        QString text;   // the literal text, or the marker before noon
        QString pmText; // the marker from noon on
    };

    bool takeApart();
    bool piecesAgreeWithLocale() const;
    QString formatByPieces(QTime time) const;

    QLocale m_locale;
    QString m_format;
    std::vector<Piece> m_pieces;
    char16_t m_zeroDigit = u'0';
    qsizetype m_capacity = 0;
};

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
    TimeFormatter m_formatter;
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
