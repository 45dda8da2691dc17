#include "platform/openfile.h"

#include "platform/posix/fileerror_posix.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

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

} // namespace

OpenedFile openForReading(const NativePath& path)
{
    return openWith(path, O_RDONLY);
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
