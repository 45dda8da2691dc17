#pragma once

// Opening a file with the cause of a failure read right after the open itself, before any
// other call can overwrite it. Plain C++ types only, so each backend builds without Qt.

#include "platform/fileerror.h"

namespace platform {

struct OpenedFile {
    int descriptor = -1; // a C runtime file descriptor (on Windows too), the caller's to close
    FileError error = FileError::None;
};

// Opens an existing file for reading.
OpenedFile openForReading(const NativePath& path);

// Creates path, which must not exist yet, as an empty file open for writing.
OpenedFile createNew(const NativePath& path);

// Closes a descriptor that no one else took over.
void closeDescriptor(int descriptor);

} // namespace platform
