#include "clock/shorttime.h"
#include "clock/timesource.h"

#include <gtest/gtest.h>

namespace {

// Every seventh second of the day, and the first and last second of every hour.
std::vector<QTime> timesOfTheDay()
{
    std::vector<QTime> times;
    for (int second = 0; second < 24 * 3600; second += 7)
        times.push_back(QTime(0, 0).addSecs(second));
    for (int hour = 0; hour < 24; ++hour) {
        times.push_back(QTime(hour, 0, 0));
        times.push_back(QTime(hour, 59, 59));
    }
    return times;
}

void expectSameTextAsTheLocale(const QLocale& locale, const QString& format)
{
    const mdlClock::TimeFormatter formatter(locale, format);
    for (const QTime& time : timesOfTheDay()) {
        const QString expected = locale.toString(time, format);
        if (formatter.format(time) != expected) {
            ADD_FAILURE() << qPrintable(locale.name()) << " \"" << qPrintable(format) << "\" at "
                          << qPrintable(time.toString()) << ": \"" << qPrintable(formatter.format(time))
                          << "\", not \"" << qPrintable(expected) << '"';
            return;
        }
    }
}

TEST(TimeFormatter, GivesTheLocaleTextAllDayInTheLocalesOwnFormat)
{
    const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::Russian, QLocale::Russia),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Arabic, QLocale::Egypt),    // Arabic-Indic digits
        QLocale(QLocale::Persian, QLocale::Iran),    // a time zone in brackets
        QLocale(QLocale::Korean, QLocale::SouthKorea), // the marker first, one-digit fields
        QLocale(QLocale::Chinese, QLocale::China),
        QLocale(QLocale::Japanese, QLocale::Japan),
        QLocale(QLocale::Hindi, QLocale::India),
        QLocale(QLocale::Marathi, QLocale::India),   // Devanagari digits
        QLocale(QLocale::Greek, QLocale::Greece),    // a marker that changes with case
        QLocale(QLocale::Bengali, QLocale::Bangladesh),
    };
    for (const QLocale& locale : locales) {
        const QString format = mdlClock::timeFormatWithSeconds(locale);
        expectSameTextAsTheLocale(locale, format);
        // Every locale's own format is one the pieces handle, so no tick falls back to QLocale.
        EXPECT_TRUE(mdlClock::TimeFormatter(locale, format).formatsByPieces()) << qPrintable(locale.name());
    }
}

TEST(TimeFormatter, GivesTheLocaleTextForEveryKindOfFormat)
{
    const char* const formats[] = {
        "h:mm:ss AP", "hh:mm:ss ap", "h:mm:ss A", "h:mm:ss a", "AP h:mm", "H:m:s", "HH.mm.ss",
        "HH 'h' mm 'min' ss", "'o''clock' h", "h''mm", "'unclosed h", "h:mm:ss.zzz", "HHH:mm", "h:mm:ss t",
        "hh:mm:ss Ap", "H:mm:ss AP", "",
    };
    for (const QLocale& locale : { QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Russian, QLocale::Russia),
             QLocale(QLocale::Arabic, QLocale::Egypt) })
        for (const char* format : formats)
            expectSameTextAsTheLocale(locale, QString::fromUtf8(format));
}

} // namespace
