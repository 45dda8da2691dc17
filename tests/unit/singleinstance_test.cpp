#include "toolkit/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, SecondInstanceOfTheSameDirectoryIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir appDir;
    auto first = std::make_unique<toolkit::SingleInstance>(appDir.path());
    EXPECT_FALSE(first->anotherIsRunning());
    EXPECT_FALSE(first->anotherIsRunning()); // asking again keeps the lock

    toolkit::SingleInstance second(appDir.path());
    EXPECT_TRUE(second.anotherIsRunning());

    QTemporaryDir otherDir;
    toolkit::SingleInstance elsewhere(otherDir.path());
    EXPECT_FALSE(elsewhere.anotherIsRunning());

    first.reset();
    EXPECT_FALSE(second.anotherIsRunning());
}

TEST(SingleInstance, ALockLeftByADeadProcessDoesNotBlock)
{
    QTemporaryDir appDir;
    const QString path = toolkit::SingleInstance::lockPath(appDir.path());
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The lock file's own layout: pid, application name, host name. No process has pid 2^22+1.
    stale.write("4194305\ntrayface\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    toolkit::SingleInstance next(appDir.path());
    EXPECT_FALSE(next.anotherIsRunning());
}

TEST(SingleInstance, LockLivesInTheUsersRuntimeDirectory)
{
    const QString path = toolkit::SingleInstance::lockPath(QStringLiteral("/opt/trayface"));
    EXPECT_TRUE(path.contains(QStringLiteral("/trayface-")));
    EXPECT_NE(path, toolkit::SingleInstance::lockPath(QStringLiteral("/opt/other")));
}

TEST(SingleInstance, ALinkToTheFolderIsTheSameProgram)
{
    QTemporaryDir root;
    const QString real = root.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/Data")));
    const QString link = root.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(real, link));
    const QString session = QStringLiteral(":5");

    EXPECT_EQ(toolkit::SingleInstance::lockPath(link, session), toolkit::SingleInstance::lockPath(real, session));
    EXPECT_EQ(toolkit::SingleInstance::lockPath(real + QStringLiteral("/Data/.."), session),
        toolkit::SingleInstance::lockPath(real, session));

    toolkit::SingleInstance first(real, session);
    ASSERT_FALSE(first.anotherIsRunning());
    toolkit::SingleInstance throughLink(link, session);
    EXPECT_TRUE(throughLink.anotherIsRunning());
}

TEST(SingleInstance, EachDisplayGetsItsOwnClock)
{
    QTemporaryDir appDir;
    toolkit::SingleInstance first(appDir.path(), QStringLiteral(":1"));
    ASSERT_FALSE(first.anotherIsRunning());
    toolkit::SingleInstance otherDisplay(appDir.path(), QStringLiteral(":2"));
    EXPECT_FALSE(otherDisplay.anotherIsRunning());
    // The same display spelt otherwise is the same session.
    for (const char* sameDisplay : { ":1.0", "unix:1", "unix:1.1" }) {
        toolkit::SingleInstance again(appDir.path(), QString::fromLatin1(sameDisplay));
        EXPECT_TRUE(again.anotherIsRunning()) << sameDisplay;
    }
}

TEST(SingleInstance, ADisplayHasOneSpelling)
{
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

TEST(SingleInstance, AFolderIsOneWhateverItsCaseWhereFileNamesIgnoreCase)
{
    QTemporaryDir root;
    const QString dir = root.filePath(QStringLiteral("Trayface"));
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_EQ(toolkit::canonicalDirectory(dir, Qt::CaseInsensitive),
        toolkit::canonicalDirectory(dir, Qt::CaseInsensitive).toUpper().toCaseFolded());
    EXPECT_EQ(toolkit::canonicalDirectory(QStringLiteral("C:/Program Files/TRAYFACE"), Qt::CaseInsensitive),
        toolkit::canonicalDirectory(QStringLiteral("c:/program files/Trayface"), Qt::CaseInsensitive));
    EXPECT_NE(toolkit::canonicalDirectory(QStringLiteral("/opt/TRAYFACE"), Qt::CaseSensitive),
        toolkit::canonicalDirectory(QStringLiteral("/opt/trayface"), Qt::CaseSensitive));
    EXPECT_TRUE(toolkit::canonicalDirectory(dir, Qt::CaseSensitive).endsWith(QStringLiteral("/Trayface")));
}

} // namespace
