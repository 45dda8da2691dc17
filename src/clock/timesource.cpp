#include "clock/timesource.h"

#include "clock/shorttime.h"

#include <algorithm>
#include <array>

namespace mdlClock {
namespace {

qsizetype repeatCount(const QString& format, qsizetype at)
{
    qsizetype end = at + 1;
    while (end < format.size() && format[end] == format[at])
        ++end;
    return end - at;
}

bool isAsciiLetter(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z');
}

} // namespace

TimeFormatter::TimeFormatter(const QLocale& locale, const QString& format)
    : m_locale(locale)
    , m_format(format)
{
    // The system locale answers this by asking the system; ask once.
    const QString zero = m_locale.zeroDigit();
    if (zero.size() == 1)
        m_zeroDigit = zero[0].unicode();
    if (zero.size() != 1 || !takeApart() || !piecesAgreeWithLocale())
        m_pieces.clear();
}

// The same reading of the format as QLocale's: quoted text (with '' for a quote) and
// characters that are no letters stand for themselves.
bool TimeFormatter::takeApart()
{
    const QString& format = m_format;
    for (qsizetype i = 0; i < format.size();) {
        const QChar character = format[i];
        const char16_t code = character.unicode();
        if (code == u'\'') {
            QString text;
            if (i + 1 < format.size() && format[i + 1] == QLatin1Char('\'')) {
                text = QStringLiteral("'");
                i += 2;
            } else {
                for (++i; i < format.size(); ++i) {
                    if (format[i] == QLatin1Char('\'')) {
                        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('\'')) {
                            text += QLatin1Char('\'');
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += format[i];
                }
            }
            m_pieces.push_back({ Field::Text, false, text, {} });
            continue;
        }
        if (code == u'h' || code == u'H' || code == u'm' || code == u's') {
            const qsizetype repeat = repeatCount(format, i);
            if (repeat > 2)
                return false;
            const Field field = code == u'h' ? Field::Hour12 : code == u'H' ? Field::Hour24
                : code == u'm'               ? Field::Minute
                                             : Field::Second;
            m_pieces.push_back({ field, repeat == 2, {}, {} });
            i += repeat;
            continue;
        }
        if (code == u'a' || code == u'A') {
            const bool pair = i + 1 < format.size() && (format[i + 1] == QLatin1Char('p') || format[i + 1] == QLatin1Char('P'));
            // The locale's own case is not kept: "A" gives upper case, "a" lower case.
            const bool upper = code == u'A';
            m_pieces.push_back({ Field::AmPm, false, upper ? m_locale.amText().toUpper() : m_locale.amText().toLower(),
                upper ? m_locale.pmText().toUpper() : m_locale.pmText().toLower() });
            i += pair ? 2 : 1;
            continue;
        }
        if (isAsciiLetter(character))
            return false;
        if (!m_pieces.empty() && m_pieces.back().field == Field::Text)
            m_pieces.back().text += character;
        else
            m_pieces.push_back({ Field::Text, false, QString(character), {} });
        ++i;
    }

    // "h" counts to twelve only beside an AM/PM marker.
    bool twelveHour = false;
    for (const Piece& piece : m_pieces)
        twelveHour = twelveHour || piece.field == Field::AmPm;
    for (Piece& piece : m_pieces) {
        if (piece.field == Field::Hour12 && !twelveHour)
            piece.field = Field::Hour24;
        m_capacity += piece.field == Field::AmPm ? std::max(piece.text.size(), piece.pmText.size())
            : piece.field == Field::Text                 ? piece.text.size()
                                                         : 2;
    }
    return !m_pieces.empty();
}

// Hours that cover both halves of the day, midnight and noon, one and two digits, with
// minutes and seconds of one and two digits.
bool TimeFormatter::piecesAgreeWithLocale() const
{
    constexpr std::array<int, 10> hours = { 0, 1, 9, 10, 11, 12, 13, 20, 21, 23 };
    constexpr std::array<int, 4> minutesAndSeconds = { 0, 5, 10, 59 };
    for (std::size_t i = 0; i < hours.size(); ++i) {
        const QTime time(hours[i], minutesAndSeconds[i % 4], minutesAndSeconds[(i + 1) % 4]);
        if (formatByPieces(time) != m_locale.toString(time, m_format))
            return false;
    }
    return true;
}

QString TimeFormatter::format(QTime time) const
{
    if (m_pieces.empty())
        return m_locale.toString(time, m_format);
    return formatByPieces(time);
}

QString TimeFormatter::formatByPieces(QTime time) const
{
    // One allocation: the text is written straight into a string long enough for any time.
    QString out(m_capacity, Qt::Uninitialized);
    QChar* cursor = out.data();
    const auto appendText = [&cursor](const QString& text) {
        std::copy(text.cbegin(), text.cend(), cursor);
        cursor += text.size();
    };
    const auto appendNumber = [&cursor, this](int value, bool padded) {
        if (padded || value >= 10)
            *cursor++ = QChar(char16_t(m_zeroDigit + value / 10));
        *cursor++ = QChar(char16_t(m_zeroDigit + value % 10));
    };
    const int hour = time.hour();
    for (const Piece& piece : m_pieces) {
        switch (piece.field) {
        case Field::Text:
            appendText(piece.text);
            break;
        case Field::Hour12:
            appendNumber(hour % 12 == 0 ? 12 : hour % 12, piece.padded);
            break;
        case Field::Hour24:
            appendNumber(hour, piece.padded);
            break;
        case Field::Minute:
            appendNumber(time.minute(), piece.padded);
            break;
        case Field::Second:
            appendNumber(time.second(), piece.padded);
            break;
        case Field::AmPm:
            appendText(hour < 12 ? piece.text : piece.pmText);
            break;
        }
    }
    out.truncate(cursor - out.constData());
    return out;
}

SystemTimeSource::SystemTimeSource(const QLocale& locale)
    : m_formatter(locale, timeFormatWithSeconds(locale))
{
}

QString SystemTimeSource::timeText() const
{
    return m_formatter.format(QTime::currentTime());
}

} // namespace mdlClock
