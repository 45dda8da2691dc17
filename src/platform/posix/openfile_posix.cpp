#include "platform/openfile.h"

#include "platform/boundedread.h"
#include "platform/posix/fileerror_posix.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#ifdef __linux__
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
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

// O_NONBLOCK: opening a pipe that has no writer returns at once instead of waiting for one;
// reads of the regular file that is all this keeps are not affected by it.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

// Keeps the descriptor only when it holds a regular file whose size says what a read gives.
OpenedFile keepRegular(const OpenedFile& opened, struct stat& status)
{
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

OpenedFile openRegular(const NativePath& path, struct stat& status)
{
    return keepRegular(openWith(path, kReadFlags), status);
}

FileContent readOpened(const OpenedFile& opened, const struct stat& status, std::size_t limit)
{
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

bool isBeneath(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The open of the name, then a check of where the descriptor opened lies: the system's own
// name for it must be beneath the folder's, whatever the names on the way did meanwhile.
OpenedFile openCheckingWhere(const NativePath& folder, const NativePath& relative, bool& outside)
{
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return { -1, fileErrorOf(errno) };
    const std::string realFolder = real;
    std::free(real);
    const OpenedFile opened = openWith(folder + "/" + relative, kReadFlags);
    if (opened.error != FileError::None)
        return opened;
    std::string where;
#ifdef __linux__
    const std::string link = "/proc/self/fd/" + std::to_string(opened.descriptor);
    where.resize(4096);
    const ssize_t length = ::readlink(link.c_str(), where.data(), where.size());
    where.resize(length > 0 ? std::size_t(length) : 0);
#endif
    if (where.empty() || !isBeneath(where, realFolder)) {
        ::close(opened.descriptor);
        outside = true;
        return { -1, FileError::NotFound };
    }
    return opened;
}

#ifdef __linux__
// The system resolves the name within the folder and refuses any step out of it.
OpenedFile openBeneath(const NativePath& folder, const NativePath& relative, bool& outside)
{
    int dir = -1;
    do
        dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (dir < 0 && errno == EINTR);
    if (dir < 0)
        return { -1, fileErrorOf(errno) };
    struct open_how how {};
    how.flags = std::uint64_t(kReadFlags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = -1;
    do
        fd = ::syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how);
    while (fd < 0 && errno == EINTR);
    const int cause = errno;
    ::close(dir);
    if (fd >= 0)
        return { int(fd), FileError::None };
    // A step out of the folder, which an absolute link inside it takes too; a kernel before 5.6,
    // or a sandbox that forbids the call: the check of where the opened file lies decides.
    if (cause == EXDEV || cause == ENOSYS || cause == EPERM || cause == EINVAL || cause == EOPNOTSUPP)
        return openCheckingWhere(folder, relative, outside);
    return { -1, fileErrorOf(cause) };
}
#else
OpenedFile openBeneath(const NativePath& folder, const NativePath& relative, bool& outside)
{
    return openCheckingWhere(folder, relative, outside);
}
#endif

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
    return readOpened(opened, status, limit);
}

FileContent readFileBeneath(const NativePath& folder, const NativePath& relative, std::size_t limit)
{
    bool outside = false;
    struct stat status {};
    const OpenedFile opened = keepRegular(openBeneath(folder, relative, outside), status);
    FileContent content = readOpened(opened, status, limit);
    content.outside = outside;
    return content;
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
