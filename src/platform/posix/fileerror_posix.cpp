/*
 * Sorts errno values into the few causes FileError tells apart; codes not listed become Other.
 */
#include "platform/posix/fileerror_posix.h"

#include <cerrno>

namespace platform {

FileError fileErrorOf(int code)
{
    switch (code) {
    case 0:
        return FileError::None;
    case EEXIST:
        return FileError::Exists;
    case ENOENT:
    case ENOTDIR:
        return FileError::NotFound;
    // A read-only file system or a running executable refuses writing, as missing rights do.
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return FileError::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return FileError::DiskFull;
    case EIO:
        return FileError::Io;
    default:
        return FileError::Other;
    }
}

} // namespace platform
