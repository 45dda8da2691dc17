// Reading a bounded regular file: the kind and size are judged on the opened file, and
// nothing that is not a regular file, or is larger than the limit, is read or waited on.
#include "platform/openfile.h"
#include "toolkit/nativepath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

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

#ifndef _WIN32
// Beneath a folder: names that lead out of it by "..", by an absolute name or by a link are
// refused as outside; links that stay inside are followed, relative or absolute.
TEST_F(OpenFileTest, AFileBeneathAFolderIsReadOnlyWhereItLiesInsideIt)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("help/sub")));
    write("help/page.htm", "inside");
    write("secret.txt", "outside");
    ASSERT_TRUE(QFile::link(QStringLiteral("page.htm"), path("help/relative.htm")));
    ASSERT_TRUE(QFile::link(path("help/page.htm"), path("help/absolute.htm")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../secret.txt"), path("help/out.htm")));
    ASSERT_TRUE(QFile::link(path("secret.txt"), path("help/absolute-out.htm")));
    ASSERT_TRUE(QFile::link(path(""), path("help/sub/up")));
    struct Case {
        const char* relative;
        const char* bytes; // null: refused as outside
    };
    const Case cases[] = {
        { "page.htm", "inside" },
        { "relative.htm", "inside" },
        { "absolute.htm", "inside" },
        { "sub/../page.htm", "inside" },
        { "out.htm", nullptr },
        { "absolute-out.htm", nullptr },
        { "../secret.txt", nullptr },
        { "sub/up/secret.txt", nullptr },
    };
    const platform::NativePath folder = toolkit::nativePath(path("help"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const platform::FileContent read = platform::readFileBeneath(folder, c.relative, 1024);
        EXPECT_EQ(read.outside, c.bytes == nullptr);
        EXPECT_EQ(read.bytes, c.bytes == nullptr ? std::string() : std::string(c.bytes));
    }
    // Refused as outside; the same name absent is only missing.
    const platform::FileContent gone = platform::readFileBeneath(folder, "gone.htm", 1024);
    EXPECT_EQ(gone.error, FileError::NotFound);
    EXPECT_FALSE(gone.outside);
}

// A name that is a file inside at one moment and a link out of the folder at the next, swapped
// all the while the file is read: what is read is never the file outside.
TEST_F(OpenFileTest, ALinkSwappedInWhileAFileBeneathIsOpenedLeadsNowhere)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("help")));
    write("help/real.htm", "inside");
    write("secret.txt", "outside");
    const QByteArray name = QFile::encodeName(path("help/page.htm"));
    const QByteArray staged = QFile::encodeName(path("help/staged"));
    const QByteArray real = QFile::encodeName(path("help/real.htm"));
    const QByteArray secret = QFile::encodeName(path("secret.txt"));
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        for (int round = 0; !done; ++round) {
            // A relative link out, an absolute one out, or the file inside, each put in place at once.
            ::unlink(staged.constData());
            if (round % 3 == 0)
                ::symlink("../secret.txt", staged.constData());
            else if (round % 3 == 1)
                ::symlink(secret.constData(), staged.constData());
            else
                ::link(real.constData(), staged.constData());
            ::rename(staged.constData(), name.constData());
        }
    });
    int inside = 0;
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const platform::FileContent read = platform::readFileBeneath(toolkit::nativePath(path("help")), "page.htm", 1024);
        ASSERT_NE(read.bytes, "outside");
        inside += read.bytes == "inside" ? 1 : 0;
        refused += read.outside ? 1 : 0;
    }
    done = true;
    swapper.join();
    // Both outcomes came up: the swap did race the reads.
    EXPECT_GT(inside, 0);
    EXPECT_GT(refused, 0);
}
#endif
