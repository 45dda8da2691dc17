// Reading a bounded regular file: the kind and size are judged on the opened file, and
// nothing that is not a regular file, or is larger than the limit, is read or waited on.
#include "platform/readregularfile.h"
#include "toolkit/nativepath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace {

using platform::RegularRead;

class ReadRegularFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    void write(const char* name, const QByteArray& bytes) const
    {
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    platform::RegularFileContents read(const QString& file, std::size_t limit) const
    {
        return platform::readRegularFile(toolkit::nativePath(file), limit);
    }

    QTemporaryDir dir;
};

TEST_F(ReadRegularFileTest, AFileUpToTheLimitIsReadWholeAndOneByteMoreIsRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t limit;
        RegularRead outcome;
    };
    const Case cases[] = {
        { "empty", QByteArray(), 16, RegularRead::Read },
        { "small", QByteArray("<p>страница</p>"), 64, RegularRead::Read },
        { "at the limit", QByteArray(16, 'x'), 16, RegularRead::Read },
        { "a byte over", QByteArray(17, 'x'), 16, RegularRead::TooLarge },
        { "a megabyte and a byte", QByteArray(1024 * 1024 + 1, '\0'), 1024 * 1024, RegularRead::TooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.bytes);
        const platform::RegularFileContents contents = read(path(c.name), c.limit);
        EXPECT_EQ(contents.outcome, c.outcome);
        if (c.outcome == RegularRead::Read)
            EXPECT_EQ(QByteArray::fromStdString(contents.bytes), c.bytes);
        else
            EXPECT_TRUE(contents.bytes.empty());
    }
}

TEST_F(ReadRegularFileTest, AMissingFileSaysWhy)
{
    const platform::RegularFileContents contents = read(path("gone.htm"), 16);
    EXPECT_EQ(contents.outcome, RegularRead::OpenFailed);
    EXPECT_EQ(contents.error, platform::FileError::NotFound);
}

TEST_F(ReadRegularFileTest, AFolderIsNotRead)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Index.htm")));
    const RegularRead outcome = read(path("Index.htm"), 16).outcome;
    // Windows does not open a folder as a file at all.
    EXPECT_TRUE(outcome == RegularRead::NotRegular || outcome == RegularRead::OpenFailed);
}

#ifndef Q_OS_WIN
TEST_F(ReadRegularFileTest, PipesDevicesAndFilesThatGiveMoreThanTheySayAreRefusedWithoutWaiting)
{
    // A pipe with no writer would block whoever opens it for reading, and then its reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.htm")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("pipe.htm"), path("link-to-pipe.htm")));
    struct Case {
        const char* name;
        QString file;
        std::size_t limit;
        RegularRead outcome;
    };
    const Case cases[] = {
        { "a pipe", path("pipe.htm"), 1024, RegularRead::NotRegular },
        { "a link to a pipe", path("link-to-pipe.htm"), 1024, RegularRead::NotRegular },
        { "a character device", QStringLiteral("/dev/zero"), 1024, RegularRead::NotRegular },
        { "a terminal", QStringLiteral("/dev/tty"), 1024, RegularRead::NotRegular },
        // Files under /proc say they hold nothing and then give more.
        { "a /proc file over the limit", QStringLiteral("/proc/self/maps"), 16, RegularRead::TooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::RegularFileContents contents = read(c.file, c.limit);
        // /dev/tty does not open where there is no terminal: refused all the same.
        if (contents.outcome == RegularRead::OpenFailed && c.file.startsWith(QStringLiteral("/dev/tty")))
            continue;
        EXPECT_EQ(contents.outcome, c.outcome);
        EXPECT_TRUE(contents.bytes.empty());
    }

    // The page map of the address space gives 8 bytes a page, gigabytes in all, and takes reads
    // only in whole entries: refused either once the limit is passed or at the first read.
    const platform::RegularFileContents pagemap = read(QStringLiteral("/proc/self/pagemap"), 1024 * 1024);
    EXPECT_TRUE(pagemap.outcome == RegularRead::TooLarge || pagemap.outcome == RegularRead::ReadFailed)
        << static_cast<int>(pagemap.outcome);
    EXPECT_TRUE(pagemap.bytes.empty());
}
#endif

} // namespace
