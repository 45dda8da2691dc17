#include "menu/tasktimer.h"

#include "testappdir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QThread>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace {

// The folder as read, then the platform's separator and the program's name.
QString inFolder(const QString& folder)
{
    return folder + QDir::separator() + QStringLiteral("Timer.exe");
}

TEST(TaskTimerProgram, AppendsTheSeparatorAndTimerExeToTheFileExactlyAsRead)
{
    struct Case {
        const char* what;
        QByteArray content;
        QString program;
    };
    const Case cases[] = {
        { "a folder", "C:\\Tools\\Timer", inFolder(QStringLiteral("C:\\Tools\\Timer")) },
        { "a POSIX folder", "/opt/tasktimer", inFolder(QStringLiteral("/opt/tasktimer")) },
        { "a trailing line break", "/opt/tasktimer\r\n", inFolder(QStringLiteral("/opt/tasktimer\r\n")) },
        { "a trailing separator", "/opt/tasktimer/", inFolder(QStringLiteral("/opt/tasktimer/")) },
        { "spaces around", "  /opt/task timer ", inFolder(QStringLiteral("  /opt/task timer ")) },
        { "an empty file", "", inFolder(QString()) },
        { "Cyrillic in windows-1251", "C:\\\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\\\xd2\xe0\xe9\xec\xe5\xf0",
            inFolder(QStringLiteral("C:\\Программы\\Таймер")) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::taskTimerProgram(c.content), c.program) << c.what;

    // A trailing separator gives two in a row.
#ifdef Q_OS_WIN
    EXPECT_EQ(menu::taskTimerProgram("C:\\Tools\\"), QStringLiteral("C:\\Tools\\\\Timer.exe"));
#else
    EXPECT_EQ(menu::taskTimerProgram("/opt/tasktimer/"), QStringLiteral("/opt/tasktimer//Timer.exe"));
#endif
}

bool waitForFile(const QString& path)
{
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    return QFile::exists(path);
}

class TaskTimerLaunch : public ::testing::Test {
protected:
    // A task timer of the test's own in a folder with a Cyrillic name: it notes its argument
    // count and working directory, then leaves a marker.
    QString installTimer()
    {
        const QString folder = dir.file(QStringLiteral("Таймер"));
        QDir().mkpath(folder);
        const QString program = folder + QStringLiteral("/Timer.exe");
        QFile script(program);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "here=$(dirname \"$0\")\n"
                     "echo \"$#\" > \"$here/args\"\n"
                     "pwd -P > \"$here/cwd\"\n"
                     "touch \"$here/marker\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

    static QByteArray windows1251(const QString& text)
    {
        QStringEncoder encoder("windows-1251");
        return encoder.encode(text);
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

    TestAppDir dir;
};

TEST_F(TaskTimerLaunch, StartsTheProgramWithNoArgumentsInOurWorkingDirectory)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a shell script stands in for the task timer";
#endif
    const QString folder = installTimer();
    dir.write(QStringLiteral("Data/Timer.txt"), windows1251(QDir::toNativeSeparators(folder)));

    EXPECT_EQ(menu::launchTaskTimer(dir.path()), std::nullopt);
    ASSERT_TRUE(waitForFile(folder + QStringLiteral("/marker")));
    EXPECT_EQ(contentOf(folder + QStringLiteral("/args")), "0");
    EXPECT_EQ(QString::fromLocal8Bit(contentOf(folder + QStringLiteral("/cwd"))),
        QDir::current().canonicalPath());
}

TEST_F(TaskTimerLaunch, AFailureGivesAMessageNamingThePathItTried)
{
    const QString timerFile = dir.path() + QStringLiteral("/Data/Timer.txt");

    // No Data/Timer.txt at all.
    std::optional<QString> message = menu::launchTaskTimer(dir.path());
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(timerFile)) << message->toStdString();
    EXPECT_TRUE(message->startsWith(QStringLiteral("Не найден файл"))) << message->toStdString();

    // A Data/Timer.txt that cannot be read as a file.
    QDir().mkpath(timerFile);
    message = menu::launchTaskTimer(dir.path());
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(timerFile)) << message->toStdString();
    EXPECT_TRUE(message->startsWith(QStringLiteral("Не удалось прочитать"))) << message->toStdString();
    QDir().rmdir(timerFile);

#ifndef Q_OS_WIN
    // A named pipe with no writer: opening it would block the clock for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(timerFile).constData(), 0600), 0);
    message = menu::launchTaskTimer(dir.path());
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("Не удалось прочитать"))) << message->toStdString();
    QFile::remove(timerFile);
#endif

#ifdef Q_OS_WIN
    GTEST_SKIP() << "a shell script stands in for the task timer";
#endif
    // Nothing to start at the built path, with and without a trailing line break.
    const QString folder = installTimer();
    for (const QByteArray& content : { QByteArray("/nonexistent/folder"), QFile::encodeName(folder) + "\n" }) {
        dir.write(QStringLiteral("Data/Timer.txt"), content);
        message = menu::launchTaskTimer(dir.path());
        ASSERT_TRUE(message) << content.toStdString();
        EXPECT_TRUE(message->contains(menu::taskTimerProgram(content))) << message->toStdString();
        EXPECT_TRUE(message->startsWith(QStringLiteral("Не удалось запустить"))) << message->toStdString();
    }

    // A folder no file system could have: the message names it shortened, so it stays readable.
    dir.write(QStringLiteral("Data/Timer.txt"), QByteArray("/tmp/") + QByteArray(1 << 20, 'a'));
    message = menu::launchTaskTimer(dir.path());
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("Не удалось запустить таймер задач:\n/tmp/aaa")));
    EXPECT_TRUE(message->endsWith(QStringLiteral("aaa/Timer.exe")));
    EXPECT_LT(message->size(), 400);

    // A program that is there but may not be run.
    QFile(folder + QStringLiteral("/Timer.exe")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    dir.write(QStringLiteral("Data/Timer.txt"), QFile::encodeName(folder));
    message = menu::launchTaskTimer(dir.path());
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("Не удалось запустить"))) << message->toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/marker")));
}

} // namespace
