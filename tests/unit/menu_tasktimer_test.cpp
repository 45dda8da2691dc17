#include "menu/tasktimer.h"

#include "testappdir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace {

// The folder as read, then the platform's separator and the program's name.
QString inFolder(const QString& folder)
{
    // An empty folder leaves just the separator and the name, "/Timer.exe" on a POSIX system,
    // which the empty-file case relies on.
    return folder + QDir::separator() + QStringLiteral("Timer.exe");
}

TEST(TaskTimerProgram, AppendsTheSeparatorAndTimerExeToTheFileLessTheLineBreaksAndSpacesAtItsEnd)
{
    struct Case {
        const char* what;
        QByteArray content;
        QString program;
    };
    const Case cases[] = {
        { "a folder", "C:\\Tools\\Timer", inFolder(QStringLiteral("C:\\Tools\\Timer")) },
        { "a POSIX folder", "/opt/tasktimer", inFolder(QStringLiteral("/opt/tasktimer")) },
        { "a trailing CR LF", "/opt/tasktimer\r\n", inFolder(QStringLiteral("/opt/tasktimer")) },
        { "a trailing LF", "/opt/tasktimer\n", inFolder(QStringLiteral("/opt/tasktimer")) },
        { "spaces and line breaks mixed at the end", "/opt/tasktimer \r\n \n\n", inFolder(QStringLiteral("/opt/tasktimer")) },
        { "a line break inside, kept", "/opt/task\ntimer\n", inFolder(QStringLiteral("/opt/task\ntimer")) },
        { "a tab at the end, kept", "/opt/tasktimer\t\n", inFolder(QStringLiteral("/opt/tasktimer\t")) },
        { "a NUL at the end, kept", QByteArray("/opt/tasktimer\0\n", 16), inFolder(QString::fromUtf8("/opt/tasktimer\0", 15)) },
        { "line breaks alone", "\r\n", inFolder(QString()) },
        { "a trailing separator", "/opt/tasktimer/", inFolder(QStringLiteral("/opt/tasktimer/")) },
        { "spaces around: the leading ones kept", "  /opt/task timer ", inFolder(QStringLiteral("  /opt/task timer")) },
        { "an empty file", "", inFolder(QString()) },
        { "Cyrillic in windows-1251", "C:\\\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\\\xd2\xe0\xe9\xec\xe5\xf0",
            inFolder(QStringLiteral("C:\\Программы\\Таймер")) },
#ifndef Q_OS_WIN
        // What the desktop's text editors save; bytes that are no valid UTF-8 are windows-1251.
        { "Cyrillic in UTF-8", QStringLiteral("/opt/Таймер задач").toUtf8(), inFolder(QStringLiteral("/opt/Таймер задач")) },
        { "UTF-8 after a byte-order mark", "\xEF\xBB\xBF" + QStringLiteral("/opt/Таймер").toUtf8(),
            inFolder(QStringLiteral("/opt/Таймер")) },
        { "one windows-1251 letter among UTF-8", QStringLiteral("/opt/Таймер").toUtf8() + "\xC0",
            inFolder(QStringLiteral("/opt/РўР°Р№РјРµСЂА")) },
#endif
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

TEST(TaskTimerProgram, ARelativePathIsTakenFromTheApplicationDirectoryAndAnAbsoluteOneKept)
{
    const QString appDir = QDir::toNativeSeparators(QStringLiteral("/opt/trayface"));
    const QString after = appDir + QDir::separator();
    struct Case {
        const char* what;
        QString program;
        QString started;
    };
    // Paths are compared as text, so none of these folders has to exist. A relative path is only
    // put behind the directory: "../timer" keeps its dots, and leading spaces stay part of the
    // name.
    const Case cases[] = {
        { "absolute", QDir::toNativeSeparators(QStringLiteral("/opt/tasktimer/Timer.exe")),
            QDir::toNativeSeparators(QStringLiteral("/opt/tasktimer/Timer.exe")) },
        { "a leading dash", inFolder(QStringLiteral("-rf")), after + inFolder(QStringLiteral("-rf")) },
        { "a plain folder name", inFolder(QStringLiteral("timer")), after + inFolder(QStringLiteral("timer")) },
        { "spaces first, kept", inFolder(QStringLiteral("  timer")), after + inFolder(QStringLiteral("  timer")) },
        { "up and out, not cleaned", inFolder(QStringLiteral("../timer")), after + inFolder(QStringLiteral("../timer")) },
#ifdef Q_OS_WIN
        { "a drive", QStringLiteral("C:\\Tools\\Timer.exe"), QStringLiteral("C:\\Tools\\Timer.exe") },
        { "the drive's root", QStringLiteral("\\Tools\\Timer.exe"), QStringLiteral("\\Tools\\Timer.exe") },
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::startedProgramPath(c.program, appDir), c.started) << c.what;
}

bool waitForFile(const QString& path, int milliseconds = 5000)
{
    // The launched script runs on its own and may write its marker after the launch has returned,
    // hence the polling. Tests that expect no file pass a short time, which a late program would
    // have to beat.
    QDeadlineTimer deadline(milliseconds);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    return QFile::exists(path);
}

// A script that leaves a marker when it runs.
void writeScript(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    // Closing flushes the body and gives up the write handle; Linux refuses to run a file that is
    // still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class TaskTimerLaunch : public ::testing::Test {
protected:
    // A task timer of the test's own in a folder with a Cyrillic name: it notes its argument
    // count and working directory, then leaves a marker.
    QString installTimer()
    {
        const QString folder = dir.file(QStringLiteral("Таймер"));
        // The marker is touched last, so once it exists args and cwd are complete and can be read
        // without another wait.
        writeScript(folder + QStringLiteral("/Timer.exe"),
            "here=$(dirname \"$0\")\n"
            "echo \"$#\" > \"$here/args\"\n"
            "pwd -P > \"$here/cwd\"\n"
            "touch \"$here/marker\"\n");
        return folder;
    }

    static QByteArray windows1251(const QString& text)
    {
        QStringEncoder encoder("windows-1251");
        // encode() returns a lazy result; the QByteArray return type turns it into bytes while the
        // encoder still exists. An auto return type would leave it pointing at a dead encoder.
        return encoder.encode(text);
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        // Trimming drops the line feed that echo and pwd add, so "0\n" compares equal to "0". A
        // missing file reads as empty and fails the comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

    void writeTimerFile(const QByteArray& content) const { dir.write(QStringLiteral("Data/Timer.txt"), content); }

    // The launch's message for what Data/Timer.txt holds now; empty when it started.
    QString messageOfLaunch() const { return menu::launchTaskTimer(dir.path()).value_or(QString()); }

    TestAppDir dir;
};

TEST_F(TaskTimerLaunch, StartsTheProgramWithNoArgumentsInOurWorkingDirectory)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a shell script stands in for the task timer";
#endif
    const QString folder = installTimer();
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        { "the absolute folder in windows-1251", windows1251(folder) },
        { "the absolute folder in UTF-8", folder.toUtf8() },
        { "the folder relative to the application directory", QStringLiteral("Таймер").toUtf8() },
        // As text editors save it.
        { "the folder and CR LF", folder.toUtf8() + "\r\n" },
        { "the folder and LF", folder.toUtf8() + "\n" },
    };
    for (const auto& c : cases) {
        QFile::remove(folder + QStringLiteral("/marker"));
        writeTimerFile(c.content);
        EXPECT_EQ(messageOfLaunch(), QString()) << c.what;
        ASSERT_TRUE(waitForFile(folder + QStringLiteral("/marker"))) << c.what;
        EXPECT_EQ(contentOf(folder + QStringLiteral("/args")), "0") << c.what;
        EXPECT_EQ(QString::fromLocal8Bit(contentOf(folder + QStringLiteral("/cwd"))), QDir::current().canonicalPath())
            << c.what;
    }
}

TEST_F(TaskTimerLaunch, AFailureGivesAMessageNamingThePathItTried)
{
    const QString timerFile = dir.path() + QStringLiteral("/Data/Timer.txt");

    // No Data/Timer.txt at all.
    std::optional<QString> message = menu::launchTaskTimer(dir.path());
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(timerFile)) << message->toStdString();
    EXPECT_TRUE(message->startsWith(QStringLiteral("Не найден файл"))) << message->toStdString();

#ifdef Q_OS_WIN
    GTEST_SKIP() << "a shell script stands in for the task timer";
#endif
    // Nothing to start at the built path.
    const QString folder = installTimer();
    writeTimerFile("/nonexistent/folder");
    EXPECT_EQ(messageOfLaunch(), QStringLiteral("Не удалось запустить таймер задач:\n/nonexistent/folder/Timer.exe"));
    // A right-to-left override would show the path reversed after it: it is shown by its name.
    writeTimerFile("/nonexistent/\xe2\x80\xae" "exe.folder");
    EXPECT_EQ(messageOfLaunch(), QStringLiteral("Не удалось запустить таймер задач:\n/nonexistent/<U+202E>exe.folder/Timer.exe"));

    // A folder no file system could have: the message names it shortened, so it stays readable.
    writeTimerFile(QByteArray("/tmp/") + QByteArray(menu::kTimerFileLimit - 5, 'a'));
    message = menu::launchTaskTimer(dir.path());
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("Не удалось запустить таймер задач:\n/tmp/aaa")));
    EXPECT_TRUE(message->endsWith(QStringLiteral("aaa/Timer.exe")));
    EXPECT_LT(message->size(), 400);

    // A program that is there but may not be run.
    QFile(folder + QStringLiteral("/Timer.exe")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    writeTimerFile(QFile::encodeName(folder));
    EXPECT_TRUE(messageOfLaunch().startsWith(QStringLiteral("Не удалось запустить")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/marker")));
}

#ifndef Q_OS_WIN
TEST_F(TaskTimerLaunch, OnlyARegularFileOfAtMost4KBIsRead)
{
    const QString timerFile = dir.file(QStringLiteral("Data/Timer.txt"));
    const QString unreadable = QStringLiteral("Не удалось прочитать файл с папкой таймера задач:\n") + timerFile;
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        { "a folder", [&] { QDir().mkpath(timerFile); } },
        // Opening it for reading would wait for a writer that never comes.
        { "a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(timerFile).constData(), 0600), 0); } },
        { "a link to a device", [&] { QFile::link(QStringLiteral("/dev/zero"), timerFile); } },
        // A /proc file says it is empty and gives gigabytes.
        { "a link to /proc/self/pagemap", [&] { QFile::link(QStringLiteral("/proc/self/pagemap"), timerFile); } },
        { "a link to a short /proc file", [&] { QFile::link(QStringLiteral("/proc/self/comm"), timerFile); } },
        { "a link to a /sys file", [&] { QFile::link(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"), timerFile); } },
    };
    for (const auto& c : cases) {
        c.prepare();
        EXPECT_EQ(messageOfLaunch(), unreadable) << c.what;
        QFile::remove(timerFile);
        QDir().rmdir(timerFile);
    }

    // 4 KB is the most it may hold; a byte more and it is not read.
    writeTimerFile(QByteArray("/nonexistent/") + QByteArray(menu::kTimerFileLimit - 13, 'a'));
    EXPECT_TRUE(messageOfLaunch().startsWith(QStringLiteral("Не удалось запустить"))) << messageOfLaunch().toStdString();
    for (qsizetype size : { menu::kTimerFileLimit + 1, qsizetype(1) << 20 }) {
        writeTimerFile(QByteArray("/tmp/") + QByteArray(size - 5, 'a'));
        EXPECT_EQ(messageOfLaunch(), unreadable + QStringLiteral("\nФайл длиннее 4096 байт.")) << size;
    }
}

TEST_F(TaskTimerLaunch, APathWithControlCharactersStartsNothing)
{
    // A real program, and the marker it would leave.
    const QString program = dir.file(QStringLiteral("bin/evil.sh"));
    const QString marker = dir.file(QStringLiteral("bin/ran"));
    writeScript(program, "touch \"$(dirname \"$0\")/ran\"\n");
    const QByteArray path = program.toUtf8();
    const struct {
        const char* what;
        QByteArray content;
        QString shown;
    } cases[] = {
        // The system would take the path up to the NUL: the program itself.
        { "a NUL after the program's path", path + '\0', program + QStringLiteral("<NUL>/Timer.exe") },
        { "a NUL and more after it", path + QByteArray("\0/x", 3), program + QStringLiteral("<NUL>/x/Timer.exe") },
        { "a line break inside", path + "\r\ndir", program + QStringLiteral("<CR><LF>dir/Timer.exe") },
        { "a NUL before the final line break", path + QByteArray("\0\r\n", 3), program + QStringLiteral("<NUL>/Timer.exe") },
        { "a tab inside", path + "\tdir", program + QStringLiteral("<TAB>dir/Timer.exe") },
        { "an escape", path + "\x1b[31m", program + QStringLiteral("<U+001B>[31m/Timer.exe") },
        { "a DEL", path + '\x7f', program + QStringLiteral("<U+007F>/Timer.exe") },
        { "a C1 control in UTF-8", path + "\xc2\x85", program + QStringLiteral("<U+0085>/Timer.exe") },
    };
    for (const auto& c : cases) {
        writeTimerFile(c.content);
        EXPECT_EQ(messageOfLaunch(),
            QStringLiteral("Не удалось запустить таймер задач:\n%1\nВ пути есть управляющие символы.").arg(c.shown))
            << c.what << ": " << messageOfLaunch().toStdString();
    }
    EXPECT_FALSE(waitForFile(marker, 300)) << "a control character let a program start";
}

TEST_F(TaskTimerLaunch, AFolderStartingWithADashIsAFolderOfTheApplicationDirectory)
{
    // Where a path handed over as it is would lead: "-rf/Timer.exe" in the working directory,
    // whose "#!/bin/sh" would take its name for options.
    QTemporaryDir workingDirectory;
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary folder is deleted.
    const QString startedIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingDirectory.path()));
    // The relative path lands in the temporary folder because the working directory has just been
    // changed.
    writeScript(QStringLiteral("-rf/Timer.exe"), "touch \"$(dirname \"$0\")/ran\"\n");

    writeTimerFile("-rf");
    const QString message = messageOfLaunch();
    QDir::setCurrent(startedIn);
    EXPECT_EQ(message, QStringLiteral("Не удалось запустить таймер задач:\n") + dir.path() + QStringLiteral("/-rf/Timer.exe"));
    EXPECT_FALSE(waitForFile(workingDirectory.filePath(QStringLiteral("-rf/ran")), 300));
}
#endif

} // namespace
