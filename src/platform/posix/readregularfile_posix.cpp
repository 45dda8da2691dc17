/*
 * Reads a whole regular file into memory, refusing one longer than the caller's limit. The path is
 * opened once, and type, size and bytes all come from that descriptor, so a rename meanwhile
 * cannot mix two files. A guard object closes the descriptor on every return after the open.
 */
#include "platform/readregularfile.h"

#include "platform/posix/fileerror_posix.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class Descriptor final {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

RegularFileContents readRegularFile(const NativePath& path, std::size_t limit)
{
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one.
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return { RegularRead::OpenFailed, fileErrorOf(errno), {} };
    const Descriptor file(fd);

    struct stat status {};
    // errno is translated while the result is built, before the guard's close can overwrite it.
    if (::fstat(file.get(), &status) != 0)
        return { RegularRead::ReadFailed, fileErrorOf(errno), {} };
    if (!S_ISREG(status.st_mode))
        return { RegularRead::NotRegular, FileError::None, {} };
    // Turns away a file already too long before the buffer is allocated.
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > limit)
        return { RegularRead::TooLarge, FileError::None, {} };

    RegularFileContents contents { RegularRead::Read, FileError::None, {} };
    // One byte past the limit tells a file that grows, or lies about its size, from one that fits.
    contents.bytes.resize(limit + 1);
    std::size_t filled = 0;
    // A read may give less than asked, so this goes on until end of file or a full buffer: with
    // limit 4, a file grown to 9 bytes stops at 5 and is TooLarge.
    while (filled < contents.bytes.size()) {
        const ssize_t got = ::read(file.get(), contents.bytes.data() + filled, contents.bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return { RegularRead::ReadFailed, fileErrorOf(errno), {} };
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > limit)
        return { RegularRead::TooLarge, FileError::None, {} };
    contents.bytes.resize(filled);
    contents.bytes.shrink_to_fit();
    return contents;
}

} // namespace platform
