#include "platform/openfile.h"

#include "platform/boundedread.h"
#include "platform/posix/fileerror_posix.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace platform {
namespace {

OpenedFile openWith(const NativePath& path, int flags)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return { -1, fileErrorOf(errno) };
    return { fd, FileError::None };
}

#ifdef __linux__
// File systems whose files the kernel writes as they are read: their sizes are no bound (a
// /proc file says 0 and may give gigabytes), and reading some of them has effects.
bool isMadeUpByTheKernel(int fd)
{
    struct statfs fileSystem {};
    if (::fstatfs(fd, &fileSystem) < 0)
        return false;
    switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
        return true;
    default:
        return false;
    }
}
#else
bool isMadeUpByTheKernel(int)
{
    return false;
}
#endif

// Opens without waiting and keeps the descriptor only when it holds a regular file whose size
// says what a read gives.
OpenedFile openRegular(const NativePath& path, struct stat& status)
{
    // O_NONBLOCK: opening a pipe that has no writer returns at once instead of waiting for one;
    // reads of the regular file that is all this keeps are not affected by it.
    const OpenedFile opened = openWith(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (opened.error != FileError::None)
        return opened;
    FileError error = FileError::None;
    if (::fstat(opened.descriptor, &status) < 0)
        error = fileErrorOf(errno);
    else if (!S_ISREG(status.st_mode) || isMadeUpByTheKernel(opened.descriptor))
        error = FileError::NotRegular;
    if (error == FileError::None)
        return opened;
    ::close(opened.descriptor);
    return { -1, error };
}

} // namespace

OpenedFile openForReading(const NativePath& path)
{
    struct stat status {};
    return openRegular(path, status);
}

FileContent readWholeFile(const NativePath& path, std::size_t limit)
{
    struct stat status {};
    const OpenedFile opened = openRegular(path, status);
    if (opened.error != FileError::None)
        return { {}, opened.error };
    FileContent result;
    // A file longer than the limit is not read at all: a sparse one may be gigabytes of nothing.
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > limit)
        result.error = FileError::TooLarge;
    else
        result.error = readAtMost(std::size_t(status.st_size), limit, result.bytes,
            [fd = opened.descriptor](char* buffer, std::size_t room, std::size_t& got) {
                ssize_t count = -1;
                do
                    count = ::read(fd, buffer, room);
                while (count < 0 && errno == EINTR);
                if (count < 0)
                    return fileErrorOf(errno);
                got = std::size_t(count);
                return FileError::None;
            });
    ::close(opened.descriptor);
    if (result.error != FileError::None)
        result.bytes.clear();
    return result;
}

OpenedFile createNew(const NativePath& path)
{
    return openWith(path, O_WRONLY | O_CREAT | O_EXCL);
}

void closeDescriptor(int descriptor)
{
    ::close(descriptor);
}

} // namespace platform
