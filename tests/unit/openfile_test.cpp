// Reading a bounded regular file: the kind and size are judged on the opened file, and
// nothing that is not a regular file, or is larger than the limit, is read or waited on.
#include "platform/openfile.h"
#include "toolkit/nativepath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using platform::FileError;

class OpenFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    void write(const char* name, const QByteArray& bytes) const
    {
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    static platform::FileContent read(const QString& file, std::size_t limit)
    {
        return platform::readWholeFile(toolkit::nativePath(file), limit);
    }

    QTemporaryDir dir;
};

TEST_F(OpenFileTest, AFileUpToTheLimitIsReadWholeAndOneByteMoreIsRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t limit;
        FileError error;
    };
    const Case cases[] = {
        { "empty", QByteArray(), 16, FileError::None },
        { "small", QByteArray("<p>страница</p>"), 64, FileError::None },
        { "at the limit", QByteArray(16, 'x'), 16, FileError::None },
        { "a byte over", QByteArray(17, 'x'), 16, FileError::TooLarge },
        { "a megabyte and a byte", QByteArray(1024 * 1024 + 1, '\0'), 1024 * 1024, FileError::TooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.bytes);
        const platform::FileContent contents = read(path(c.name), c.limit);
        EXPECT_EQ(contents.error, c.error);
        if (c.error == FileError::None)
            EXPECT_EQ(QByteArray::fromStdString(contents.bytes), c.bytes);
        else
            EXPECT_TRUE(contents.bytes.empty());
    }
}

TEST_F(OpenFileTest, ASparseFileOfGigabytesIsRefusedByItsSizeUnread)
{
    QFile sparse(path("sparse.htm"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(3LL << 30));
    sparse.close();
    const platform::FileContent contents = read(path("sparse.htm"), 1024 * 1024);
    EXPECT_EQ(contents.error, FileError::TooLarge);
    EXPECT_TRUE(contents.bytes.empty());
}

TEST_F(OpenFileTest, AMissingFileSaysWhy)
{
    const platform::FileContent contents = read(path("gone.htm"), 16);
    EXPECT_EQ(contents.error, FileError::NotFound);
    EXPECT_TRUE(contents.bytes.empty());
    EXPECT_EQ(platform::openForReading(toolkit::nativePath(path("gone.htm"))).error, FileError::NotFound);
}

TEST_F(OpenFileTest, FoldersPipesDevicesAndTheKernelsFilesAreRefusedWithoutWaiting)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Index.htm")));
    // A pipe with no writer would block whoever opens it for reading, and then its reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.htm")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("pipe.htm"), path("link-to-pipe.htm")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/maps"), path("link-to-maps.htm")));
    struct Case {
        const char* name;
        QString file;
    };
    const Case cases[] = {
        { "a folder", path("Index.htm") },
        { "a pipe", path("pipe.htm") },
        { "a link to a pipe", path("link-to-pipe.htm") },
        { "a character device", QStringLiteral("/dev/zero") },
        { "a terminal", QStringLiteral("/dev/tty") },
        // Files under /proc and /sys say they hold nothing, or a page, and then give more.
        { "a /proc file", QStringLiteral("/proc/self/maps") },
        { "a link to a /proc file", path("link-to-maps.htm") },
        // Gigabytes of 8 bytes a page, taken only in whole entries.
        { "the page map", QStringLiteral("/proc/self/pagemap") },
        { "a /sys file", QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::FileContent contents = read(c.file, 1024);
        const platform::OpenedFile opened = platform::openForReading(toolkit::nativePath(c.file));
        EXPECT_TRUE(contents.bytes.empty());
        EXPECT_EQ(opened.descriptor, -1);
        // /dev/tty does not open where there is no terminal: refused all the same.
        if (c.file == QStringLiteral("/dev/tty") && contents.error != FileError::NotRegular) {
            EXPECT_NE(contents.error, FileError::None);
            EXPECT_NE(opened.error, FileError::None);
            continue;
        }
        EXPECT_EQ(contents.error, FileError::NotRegular);
        EXPECT_EQ(opened.error, FileError::NotRegular);
    }
}

} // namespace
