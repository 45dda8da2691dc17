#include "platform/openfile.h"

#include "platform/win/fileerror_win.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>

namespace platform {
namespace {

OpenedFile openWith(const NativePath& path, DWORD access, DWORD share, DWORD disposition, int crtFlags)
{
    const HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return { -1, fileErrorOf(GetLastError()) };
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), crtFlags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return { -1, FileError::Other };
    }
    return { fd, FileError::None };
}

} // namespace

OpenedFile openForReading(const NativePath& path)
{
    return openWith(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
        _O_RDONLY);
}

OpenedFile createNew(const NativePath& path)
{
    return openWith(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, _O_WRONLY);
}

void closeDescriptor(int descriptor)
{
    _close(descriptor);
}

} // namespace platform
