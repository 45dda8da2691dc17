#include "platform/readregularfile.h"

#include "platform/win/fileerror_win.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {
namespace {

class Handle final {
public:
    explicit Handle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~Handle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

} // namespace

RegularFileContents readRegularFile(const NativePath& path, std::size_t limit)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all.
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return { RegularRead::OpenFailed, fileErrorOf(GetLastError()), {} };
    const Handle file(opened);

    // Pipes, consoles and devices are not disk files.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return { RegularRead::NotRegular, FileError::None, {} };
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(file.get(), &information))
        return { RegularRead::ReadFailed, fileErrorOf(GetLastError()), {} };
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return { RegularRead::NotRegular, FileError::None, {} };
    const unsigned long long size
        = (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > limit)
        return { RegularRead::TooLarge, FileError::None, {} };

    RegularFileContents contents { RegularRead::Read, FileError::None, {} };
    // One byte past the limit tells a file that grew since its size was read from one that fits.
    contents.bytes.resize(limit + 1);
    std::size_t filled = 0;
    while (filled < contents.bytes.size()) {
        const std::size_t wanted = contents.bytes.size() - filled;
        const DWORD chunk = wanted > 0x40000000u ? 0x40000000u : static_cast<DWORD>(wanted);
        DWORD got = 0;
        if (!ReadFile(file.get(), contents.bytes.data() + filled, chunk, &got, nullptr))
            return { RegularRead::ReadFailed, fileErrorOf(GetLastError()), {} };
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return { RegularRead::TooLarge, FileError::None, {} };
    contents.bytes.resize(filled);
    contents.bytes.shrink_to_fit();
    return contents;
}

} // namespace platform
