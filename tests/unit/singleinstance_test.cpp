/*
 * Checks the lock that keeps a second clock from running in the same session. An instance takes
 * the lock when it is asked whether another is running, and holds it until it is destroyed. The
 * lock file goes into the runtime directory if that is the user's alone, else into a folder in the
 * user's cache; if the chosen place is refused, a line goes to stderr and the clock runs without a
 * lock. Both places come from environment variables, so the tests set these before they make their
 * instances.
 */
#include "toolkit/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using toolkit::SingleInstance;

// Each test gets a runtime directory and a cache folder of its own, so that it neither meets
// a clock of the machine nor leaves anything in the user's folders.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values are saved before the first assertion can end SetUp, because TearDown runs
        // even then and restores what it finds here.
        for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CACHE_HOME" }) {
            if (qEnvironmentVariableIsSet(name))
                m_saved.push_back({ name, qgetenv(name) });
            else
                m_saved.push_back({ name, std::nullopt });
        }
        ASSERT_TRUE(m_root.isValid());
        runtime = m_root.filePath(QStringLiteral("runtime"));
        cache = m_root.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        // Owner-only permissions matter: a runtime directory open to others is passed over, and
        // the lock would then not be where inRuntime() looks. The cache folder is only named here,
        // not created.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            // A variable that was unset is removed again, since an empty value is not the same as
            // none.
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    QString inRuntime(const QString& session) const { return runtime + u'/' + SingleInstance::lockName(session); }
    QString inCache(const QString& session) const
    {
        return cache + QStringLiteral("/trayface/") + SingleInstance::lockName(session);
    }

    QString rootPath() const { return m_root.path(); }

    QString runtime;
    QString cache;

private:
    QTemporaryDir m_root;
    // The names are string literals, so keeping their pointers is enough. An empty optional marks
    // a variable that was not set.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

QString holdersOutput(QProcess& process)
{
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

TEST_F(SingleInstanceTest, ASecondCopyIsRefusedUntilTheFirstEnds)
{
    // Held by pointer so that the test can end this instance while the second one lives on.
    auto first = std::make_unique<SingleInstance>(QStringLiteral(":7"));
    EXPECT_FALSE(first->anotherIsRunning());
    EXPECT_FALSE(first->anotherIsRunning()); // asking again keeps the lock

    SingleInstance second(QStringLiteral(":7"));
    EXPECT_TRUE(second.anotherIsRunning());
    EXPECT_TRUE(second.anotherIsRunning());

    first.reset();
    // A refusal is not remembered: the second instance tries again at each call and gets the lock
    // once it is free. From here on it is the holder.
    EXPECT_FALSE(second.anotherIsRunning());
    EXPECT_TRUE(QFileInfo(inRuntime(QStringLiteral(":7"))).isFile());
}

TEST_F(SingleInstanceTest, EachDisplayGetsItsOwnClock)
{
    SingleInstance first(QStringLiteral(":1"));
    ASSERT_FALSE(first.anotherIsRunning());
    SingleInstance otherDisplay(QStringLiteral(":2"));
    EXPECT_FALSE(otherDisplay.anotherIsRunning());
    // The same display spelt otherwise is the same session.
    for (const char* sameDisplay : { ":1.0", "unix:1", "unix:1.1" }) {
        // The first instance still holds ":1", and all three spellings come down to that name: the
        // screen number after the dot and the "unix" host are dropped.
        SingleInstance again(QString::fromLatin1(sameDisplay));
        EXPECT_TRUE(again.anotherIsRunning()) << sameDisplay;
    }
}

TEST_F(SingleInstanceTest, ALockFileLeftBehindDoesNotBlock)
{
    // What an ended clock leaves, in the form the lock files once had: pid, name and host.
    QFile stale(inRuntime(QStringLiteral(":7")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("4194305\ntrayface\nhost\n");
    stale.close();

    // The file exists but no process holds a lock on it, so neither its presence nor the pid
    // written in it counts.
    SingleInstance next(QStringLiteral(":7"));
    EXPECT_FALSE(next.anotherIsRunning());
}

TEST(SingleInstance, ADisplayHasOneSpelling)
{
    // For a display, the screen number, leading zeros and a "unix" host go, and the host is put in
    // lower case. Text that is not of that form comes back as it was.
    const struct {
        const char* session;
        const char* normalized;
    } cases[] = {
        { ":1", ":1" },
        { ":1.0", ":1" },
        { ":1.2", ":1" },
        { "unix:1", ":1" },
        { "unix:1.0", ":1" },
        { "unix/:1", ":1" },
        { ":01", ":1" },
        { "localhost:10.0", "localhost:10" },
        { "Host.Example:0", "host.example:0" },
        { "tcp/host:3", "tcp/host:3" },
        { "", "" },
        { "1", "1" },             // a Windows session number
        { "odd:name", "odd:name" }, // not a display
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolkit::normalizedSession(QString::fromLatin1(c.session)), QString::fromLatin1(c.normalized)) << c.session;
}

TEST(SingleInstance, TheLockIsNamedAfterTheSessionInCharactersEveryFileSystemTakes)
{
    // The session is normalized first and then percent-encoded byte by byte in UTF-8, with the
    // colon left as it is. The percent sign is encoded too, so "%" becomes "%25" and cannot be
    // mistaken for the start of an encoded byte.
    const struct {
        const char* session;
        const char* name;
    } cases[] = {
        { ":1", "trayface-:1" },
        { ":1.0", "trayface-:1" },
        { "Host.Example:0", "trayface-host.example:0" },
        { "tcp/host:3", "trayface-tcp%2Fhost:3" },
        { "1", "trayface-1" },
        { "a b%c\\d", "trayface-a%20b%25c%5Cd" },
        { "\xd0\xb4:1", "trayface-%D0%B4:1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::lockName(QString::fromUtf8(c.session)), QString::fromLatin1(c.name)) << c.session;
}

#ifndef Q_OS_WIN

TEST_F(SingleInstanceTest, AHolderInAnotherProcessCountsUntilItDies)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        GTEST_SKIP() << "no flock(1) (package util-linux)";
    // One process from the lock to its end: the shell locks a descriptor and becomes the sleep.
    QProcess holder;
    // The word "holder" becomes the shell's $0 and the lock path its $1. Descriptor 9 stays open
    // across the exec, so the sleep keeps the lock under the pid that QProcess knows, and killing
    // that one process frees it.
    holder.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"),
        QStringLiteral("exec 9>\"$1\" && %1 -n 9 && echo held && exec sleep 60").arg(flock), QStringLiteral("holder"),
        inRuntime(QStringLiteral(":7")) });
    // The word "held" is printed only after the lock is taken. Asking before it arrives would race
    // with the shell.
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holdersOutput(holder).toStdString();

    SingleInstance second(QStringLiteral(":7"));
    EXPECT_TRUE(second.anotherIsRunning());
    holder.kill();
    // The lock is surely gone only when the process has ended, so the test waits for that before
    // it asks again.
    holder.waitForFinished();
    EXPECT_FALSE(second.anotherIsRunning());
}

TEST_F(SingleInstanceTest, AProgramTheClockStartedDoesNotInheritTheLock)
{
    auto first = std::make_unique<SingleInstance>(QStringLiteral(":7"));
    ASSERT_FALSE(first->anotherIsRunning());
    QProcess child;
    // The child is started while the lock is held and outlives the first instance. Had it
    // inherited the open lock file, the lock would still be held after the reset and the next
    // instance would be refused.
    child.start(QStringLiteral("sleep"), { QStringLiteral("60") });
    ASSERT_TRUE(child.waitForStarted());
    first.reset();

    SingleInstance next(QStringLiteral(":7"));
    EXPECT_FALSE(next.anotherIsRunning());
    child.kill();
    child.waitForFinished();
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    // lstat looks at a link itself and not at its target, so a planted link can be told from what
    // it points to. A missing path gives 0.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// Another user's id, for files that seem to come from someone else; only root can give them.
std::optional<uid_t> anotherUser()
{
    // Without root the ownership cannot be changed, and the empty result makes the callers skip
    // those cases.
    if (::geteuid() != 0)
        return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr ? std::optional<uid_t>(nobody->pw_uid) : std::nullopt;
}

void giveAway(const QString& path, uid_t user)
{
    // Like lstat above, lchown acts on a link itself. The user's id serves as the group id as
    // well.
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, user), 0) << path.toStdString();
}

TEST_F(SingleInstanceTest, WhereTheRuntimeDirectoryIsNotTheUsersAloneTheLockGoesToTheUsersCache)
{
    // This directory meets the demands by itself, so in the link case it is the link alone that
    // gets refused.
    const QString good = QDir(runtime).filePath(QStringLiteral("good"));
    ASSERT_TRUE(QDir().mkpath(good));
    ::chmod(QFile::encodeName(good).constData(), 0700);
    const struct {
        const char* what;
        bool needsAnotherUser;
        std::function<QByteArray(const QString& dir)> make; // the XDG_RUNTIME_DIR to use
    } cases[] = {
        { "not set", false, [](const QString&) { return QByteArray(); } },
        { "not absolute", false, [](const QString&) { return QByteArray("runtime"); } },
        { "open to others (0755)", false,
            [](const QString& dir) {
                QDir().mkpath(dir);
                ::chmod(QFile::encodeName(dir).constData(), 0755);
                return QFile::encodeName(dir);
            } },
        { "a link to a good directory", false,
            [&good](const QString& dir) {
                QFile::link(good, dir);
                return QFile::encodeName(dir);
            } },
        { "a file", false,
            [](const QString& dir) {
                QFile file(dir);
                file.open(QIODevice::WriteOnly);
                return QFile::encodeName(dir);
            } },
        { "another user's 0700 directory", true,
            [](const QString& dir) {
                QDir().mkpath(dir);
                ::chmod(QFile::encodeName(dir).constData(), 0700);
                giveAway(dir, *anotherUser());
                return QFile::encodeName(dir);
            } },
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAnotherUser && !anotherUser())
            continue;
        // Every round that runs has a session of its own, ":1", ":2" and so on, so a lock file
        // from an earlier round cannot satisfy the checks of this one.
        const QString session = QStringLiteral(":%1").arg(++round);
        const QString dir = QDir(runtime).filePath(QStringLiteral("case%1").arg(round));
        const QByteArray value = c.make(dir);
        if (value.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);

        testing::internal::CaptureStderr();
        SingleInstance first(session);
        EXPECT_FALSE(first.anotherIsRunning());
        SingleInstance second(session);
        // Being refused shows that the lock in the cache really works, beyond the file merely
        // being there. The empty stderr shows that this fallback is not reported.
        EXPECT_TRUE(second.anotherIsRunning());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        EXPECT_TRUE(QFileInfo(inCache(session)).isFile());
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky.
        EXPECT_EQ(modeOf(cache + QStringLiteral("/trayface")) & 07777, 0700u);
        // Nothing may be left in the directory that was passed over, nor, through the link, in the
        // good one.
        EXPECT_FALSE(QFileInfo::exists(dir + u'/' + SingleInstance::lockName(session)));
        EXPECT_FALSE(QFileInfo::exists(good + u'/' + SingleInstance::lockName(session)));
    }
}

TEST_F(SingleInstanceTest, ACacheFolderOfTheUsersOwnThatIsTooOpenIsClosed)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString own = cache + QStringLiteral("/trayface");
    ASSERT_TRUE(QDir().mkpath(own));
    ::chmod(QFile::encodeName(own).constData(), 0777);

    SingleInstance first(QStringLiteral(":7"));
    EXPECT_FALSE(first.anotherIsRunning());
    EXPECT_EQ(modeOf(own) & 07777, 0700u);
    EXPECT_TRUE(QFileInfo(inCache(QStringLiteral(":7"))).isFile());
}

TEST_F(SingleInstanceTest, ALockItCannotTrustIsSaidOnceAndTheClockRunsAnyway)
{
    const QString own = cache + QStringLiteral("/trayface");
    const QString elsewhere = rootPath() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto fifo = [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0666); };
    const struct {
        const char* what;
        bool inRuntime; // planted at the lock's own name in a good runtime directory; else at the cache folder
        bool needsAnotherUser;
        std::function<void(const QString& path)> plant;
    } cases[] = {
        { "the cache folder is a link", false, false, [&elsewhere](const QString& path) { QFile::link(elsewhere, path); } },
        { "the cache folder is a file", false, false,
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
            } },
        { "the cache folder is a FIFO", false, false, fifo },
        { "the cache folder is another user's", false, true,
            [](const QString& path) {
                QDir().mkpath(path);
                ::chmod(QFile::encodeName(path).constData(), 0777);
                giveAway(path, *anotherUser());
            } },
        { "the lock is a FIFO", true, false, fifo },
        { "the lock is a directory", true, false, [](const QString& path) { QDir().mkpath(path); } },
        { "the lock is a link", true, false,
            [&elsewhere](const QString& path) { QFile::link(elsewhere + QStringLiteral("/target"), path); } },
        { "the lock is another user's file", true, true,
            [](const QString& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.close();
                giveAway(path, *anotherUser());
            } },
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAnotherUser && !anotherUser())
            continue;
        const QString session = QStringLiteral(":%1").arg(++round);
        // Clears what an earlier round planted: the first call empties and removes a directory,
        // the second removes a link, a file or a FIFO.
        QDir(own).removeRecursively();
        QFile::remove(own);
        if (c.inRuntime) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
            c.plant(inRuntime(session));
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
            // Only the parent is made, so that the cache folder's own name is free for what is
            // planted there.
            QDir().mkpath(cache);
            c.plant(own);
        }
        // The whole mode is kept, type bits included, so the comparison below also notices a link
        // or FIFO replaced by something else.
        const mode_t planted = modeOf(c.inRuntime ? inRuntime(session) : own);

        testing::internal::CaptureStderr();
        SingleInstance first(session);
        EXPECT_FALSE(first.anotherIsRunning());
        EXPECT_FALSE(first.anotherIsRunning());
        SingleInstance second(session);
        // With no lock to hold, the second instance cannot see the first, and both run.
        EXPECT_FALSE(second.anotherIsRunning());
        const std::string said = testing::internal::GetCapturedStderr();

        const std::string line = "trayface: no safe place for the single-instance lock (";
        // A search backwards from position 0 can match only at the start, so this tests that the
        // output begins with the line.
        EXPECT_EQ(said.rfind(line, 0), 0u) << said;
        // The first instance is asked twice and the second once, yet there are two lines and not
        // three: each instance reports its trouble a single time.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said; // once for each of the two
        EXPECT_NE(said.find("running without it\n"), std::string::npos) << said;
        EXPECT_EQ(modeOf(c.inRuntime ? inRuntime(session) : own), planted) << "what was planted was changed";
        // Neither a linked folder nor a linked lock file may be followed: nothing is created at
        // the far end.
        EXPECT_FALSE(QFileInfo::exists(elsewhere + u'/' + SingleInstance::lockName(session)));
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/target")));
    }
}

#endif

} // namespace
