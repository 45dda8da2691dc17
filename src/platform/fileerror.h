#pragma once

// Paths and the causes of failed file calls, shared by the file backends. Plain C++ types only.

#include <string>

namespace platform {

// A path in the system's own form: UTF-16 on Windows, the locale's bytes elsewhere.
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// What the system said of the call that failed, read right after that call.
enum class FileError {
    None,
    Exists,       // the name is taken
    NotFound,     // the file or its folder is missing
    AccessDenied, // permissions, a read-only medium or attribute, a file held by another
    DiskFull,
    Io,
    NotRegular,   // a folder, pipe, device or socket, or a file the kernel makes up (/proc, /sys)
    TooLarge,     // more bytes than the reader takes
    Other,
};

} // namespace platform
