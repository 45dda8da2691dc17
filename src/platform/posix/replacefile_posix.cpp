#include "platform/replacefile.h"

#include "platform/posix/fileerror_posix.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A replacement holds an exclusive flock on its file from its creation to its close; the
// clean-up removes a file only while it holds that lock itself, so it never takes the file of
// a writer that is still alive. A writer checks after taking its lock that its file still has
// a name, which closes the moment between its open and its lock.
namespace platform {
namespace {

int lockFile(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result < 0 && errno == EINTR);
    return result;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Puts the folder's entries on the disk, the rename that just landed in it among them: until
// then a power cut can bring back the old name's file on some file systems. A folder that
// cannot be opened for it, or a file system that syncs no folders, leaves it to the system.
FileError syncFolderOf(const NativePath& file)
{
    const std::size_t separator = file.find_last_of('/');
    const NativePath folder = separator == NativePath::npos ? NativePath(".")
        : separator == 0                                    ? NativePath("/")
                                                            : file.substr(0, separator);
    int fd = -1;
    do
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FileError::None;
    FileError error = FileError::None;
    if (::fsync(fd) < 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP && errno != EOPNOTSUPP)
        error = fileErrorOf(errno);
    ::close(fd);
    return error;
}

class PosixReplacement final : public Replacement {
public:
    PosixReplacement(int fd, NativePath path, NativePath target)
        : m_fd(fd)
        , m_path(std::move(path))
        , m_target(std::move(target))
    {
    }

    ~PosixReplacement() override
    {
        if (m_fd >= 0) {
            ::unlink(m_path.c_str());
            ::close(m_fd);
        }
    }

    PosixReplacement(const PosixReplacement&) = delete;
    PosixReplacement& operator=(const PosixReplacement&) = delete;

    FileError write(std::string_view bytes) override
    {
        if (m_fd < 0)
            return FileError::Other;
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return fileErrorOf(errno);
            }
            bytes.remove_prefix(std::size_t(written));
        }
        return FileError::None;
    }

    FileError commit() override
    {
        if (m_fd < 0)
            return FileError::Other;
        FileError error = FileError::None;
        if (::fdatasync(m_fd) < 0 || ::rename(m_path.c_str(), m_target.c_str()) < 0) {
            error = fileErrorOf(errno);
            ::unlink(m_path.c_str());
        }
        // A close reports write-back failures of file systems that defer them (NFS).
        if (::close(m_fd) < 0 && error == FileError::None && errno != EINTR)
            error = fileErrorOf(errno);
        m_fd = -1;
        if (error == FileError::None)
            error = syncFolderOf(m_target);
        return error;
    }

private:
    int m_fd = -1;
    NativePath m_path;
    NativePath m_target;
};

} // namespace

CreatedReplacement createReplacement(const NativePath& path, const NativePath& target)
{
    struct stat targetStat {};
    const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
    // Readable by the owner alone until it carries the target's permissions.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, targetExists ? 0600 : 0666);
    if (fd < 0)
        return { nullptr, fileErrorOf(errno) };
    struct stat own {};
    if (lockFile(fd, LOCK_EX) < 0 || ::fstat(fd, &own) < 0) {
        const FileError error = fileErrorOf(errno);
        ::unlink(path.c_str());
        ::close(fd);
        return { nullptr, error };
    }
    if (own.st_nlink == 0) { // a clean-up took the file before the lock: the name is free again
        ::close(fd);
        return { nullptr, FileError::Exists };
    }
    if (targetExists)
        ::fchmod(fd, targetStat.st_mode & 07777);
    return { std::make_unique<PosixReplacement>(fd, path, target), FileError::None };
}

bool mayReplaceThroughLink(const NativePath& target)
{
    struct stat status {};
    return ::lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

bool removeAbandonedReplacement(const NativePath& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat held {};
    struct stat named {};
    // Only the file that was opened and locked goes: the name may have moved on meanwhile.
    if (lockFile(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
        && ::lstat(path.c_str(), &named) == 0 && sameFile(held, named))
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

} // namespace platform
