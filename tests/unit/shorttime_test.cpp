#include "clock/shorttime.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortTime, CutsBeforeTheSecondColon)
{
    struct Case {
        const char* text;
        const char* face;
    };
    const Case cases[] = {
        { "10:02:05", "10:02" },
        { "9:05:07 PM", "9:05" },   // the suffix goes with the seconds
        { "9:05:07", "9:05" },      // a one-digit hour gives four characters
        { "23:59:59", "23:59" },
        { "10:02", "10:02" },       // fewer than two colons: the whole text
        { "10.02.05", "10.02.05" },
        { "", "" },
        { "::", ":" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlClock::ShortTime(QString::fromUtf8(c.text)), QString::fromUtf8(c.face)) << c.text;
}

TEST(TimeText, UsesTheLocaleFormatWithSecondsAndWithoutTimeZone)
{
    struct Case {
        QLocale locale;
        QTime time;
        const char* text;
    };
    const Case cases[] = {
        { QLocale(QLocale::Russian, QLocale::Russia), QTime(10, 2, 5), "10:02:05" },
        { QLocale(QLocale::English, QLocale::UnitedStates), QTime(21, 5, 7), "9:05:07 PM" },
        { QLocale(QLocale::German, QLocale::Germany), QTime(9, 5, 7), "09:05:07" },
        { QLocale::c(), QTime(0, 0, 1), "00:00:01" },
    };
    for (const Case& c : cases) {
        const QString format = mdlClock::timeTextFormat(c.locale);
        EXPECT_EQ(c.locale.toString(c.time, format), QString::fromUtf8(c.text)) << qPrintable(c.locale.name());
    }
}

} // namespace
