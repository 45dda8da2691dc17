#include "clock/shorttime.h"
#include "clock/timesource.h"
#include "clock/wallclocktimer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ctime>

namespace {

using mdlClock::WallClockTimer;
using Step = WallClockTimer::Step;

constexpr qint64 kMinute = 60'000;
// 2024-03-01 10:02:05.250 UTC.
constexpr qint64 kMorning = 1'709'287'325'250;

TEST(WallClockTimer, AimsAtTheNextWholeMinuteOrSecond)
{
    struct Case {
        qint64 at;
        Step step;
        qint64 next;
    };
    const Case cases[] = {
        { kMorning, Step::Minute, 1'709'287'380'000 },
        { kMorning, Step::Second, 1'709'287'326'000 },
        { 1'709'287'380'000, Step::Minute, 1'709'287'440'000 }, // on the minute: the next one
        { 1'709'287'379'999, Step::Minute, 1'709'287'380'000 }, // a millisecond before it
        { 0, Step::Second, 1000 },
        { -1, Step::Minute, 0 }, // before the epoch the steps stay whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(WallClockTimer::nextBoundary(c.at, c.step), c.next) << c.at;
}

class TimerOnAFixedClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&timer, &WallClockTimer::timeout, [this] { ++ticks; });
        timer.start();
    }

    mdlClock::FixedTimeSource time { QStringLiteral("10:02:05"), kMorning };
    WallClockTimer timer { time };
    int ticks = 0;
};

TEST_F(TimerOnAFixedClock, TicksAtTheMinuteAndSleepsUntilTheNext)
{
    EXPECT_EQ(time.wakeUpAskedFor(), 1'709'287'380'000);
    // Woken a little early (a steady-clock timer while the wall clock is slewed): no tick, the
    // same moment again.
    time.setNow(1'709'287'379'990);
    emit time.due();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(time.wakeUpAskedFor(), 1'709'287'380'000);

    time.setNow(1'709'287'380'003);
    emit time.due();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(time.wakeUpAskedFor(), 1'709'287'440'000);
}

TEST_F(TimerOnAFixedClock, AClockSetForwardOrBackTicksAtOnceAndAimsFromTheNewTime)
{
    time.setNow(kMorning + 3 * 3600'000 + 17'000); // forward, past several minutes
    emit time.changed();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(time.wakeUpAskedFor(), WallClockTimer::nextBoundary(kMorning + 3 * 3600'000 + 17'000, Step::Minute));

    time.setNow(kMorning - 2 * kMinute); // back: the wake-up is not left an hour ahead
    emit time.changed();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(time.wakeUpAskedFor(), 1'709'287'260'000);
}

TEST_F(TimerOnAFixedClock, SecondsWhileAskedThenMinutesAgain)
{
    timer.setStep(Step::Second);
    EXPECT_EQ(time.wakeUpAskedFor(), 1'709'287'326'000);
    time.setNow(1'709'287'326'001);
    emit time.due();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(time.wakeUpAskedFor(), 1'709'287'327'000);
    timer.setStep(Step::Minute);
    EXPECT_EQ(time.wakeUpAskedFor(), 1'709'287'380'000);

    timer.stop();
    emit time.changed();
    emit time.due();
    EXPECT_EQ(ticks, 1);
}

// The local time at a moment of today, in milliseconds since the epoch.
qint64 todayAt(QTime time)
{
    return QDateTime(QDate::currentDate(), time).toMSecsSinceEpoch();
}

// Runs with the default locale and the TZ variable it sets, and puts both back afterwards.
class SystemClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_tz = qgetenv("TZ");
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(QLocale::system());
    }
    static void setZone(const char* tz)
    {
        qputenv("TZ", tz);
        tzset();
    }

private:
    bool m_hadTz = false;
    QByteArray m_tz;
};

TEST_F(SystemClock, TellsTheCurrentTime)
{
    const mdlClock::SystemTimeSource source;
    const QTime before = QTime::currentTime();
    const QTime told = QTime::fromString(source.timeText(), QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(told.isValid());
    EXPECT_LE(std::abs(before.secsTo(told)), 1);
    EXPECT_LE(std::abs(source.now() - QDateTime::currentMSecsSinceEpoch()), 1000);
}

TEST_F(SystemClock, WakesAtTheWallClockMoment)
{
    mdlClock::SystemTimeSource source;
    QSignalSpy due(&source, &mdlClock::TimeSource::due);
    const qint64 at = source.now() + 150;
    source.wakeAt(at);
    ASSERT_TRUE(due.wait(5000));
    EXPECT_GE(source.now(), at);
    EXPECT_EQ(due.count(), 1);

    source.wakeAt(source.now() - kMinute); // passed already: at once
    EXPECT_TRUE(due.wait(1000));
}

TEST_F(SystemClock, ALocaleChangeBringsTheNewFormatWithItsMarker)
{
    mdlClock::SystemTimeSource source;
    QSignalSpy changed(&source, &mdlClock::TimeSource::changed);
    const qint64 evening = todayAt(QTime(21, 5, 7));
    EXPECT_EQ(source.timeText(evening), QStringLiteral("21:05:07"));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget first;
    QWidget second;
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&first, &localeChange);
    QCoreApplication::sendEvent(&second, &localeChange); // every widget is told; the text changes once
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(source.timeText(evening), QStringLiteral("9:05:07 PM"));
}

TEST_F(SystemClock, TellsTheDateInTheUsersLongFormatInTheLocalZone)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setZone("UTC");
    const mdlClock::SystemTimeSource source;
    const qint64 lateEvening = QDateTime(QDate(2026, 12, 22), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(source.dateText(lateEvening), QStringLiteral("Tuesday, December 22, 2026"));
    // Half an hour east of Greenwich's midnight, the local date is the next day's.
    setZone("UTC-01:00");
    EXPECT_EQ(source.dateText(lateEvening), QStringLiteral("Wednesday, December 23, 2026"));
}

TEST_F(SystemClock, FollowsAChangeOfTheZoneFileWithinASecond)
{
    QTemporaryDir etc;
    const QString zoneFile = etc.filePath(QStringLiteral("localtime"));
    QFile(zoneFile).open(QIODevice::WriteOnly);
    setZone("UTC0");
    mdlClock::SystemTimeSource source(zoneFile);
    QSignalSpy changed(&source, &mdlClock::TimeSource::changed);
    EXPECT_EQ(source.timeText(kMorning), QStringLiteral("10:02:05"));

    // As the system does it: a new file (or link) renamed over the old one. The C library here
    // reads TZ, which names the new zone.
    setZone("MSK-3");
    const QString replacement = etc.filePath(QStringLiteral("localtime.new"));
    QFile(replacement).open(QIODevice::WriteOnly);
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(zoneFile).constData()), 0);
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(source.timeText(kMorning), QStringLiteral("13:02:05"));

    // Other files of the folder wake nobody.
    const int before = changed.count();
    QFile(etc.filePath(QStringLiteral("hostname"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(changed.wait(300));
    EXPECT_EQ(changed.count(), before);
}

} // namespace
