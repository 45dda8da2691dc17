#include "toolkit/singleinstance.h"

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

} // namespace
