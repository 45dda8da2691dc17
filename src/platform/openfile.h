#pragma once

// Opening a file with the cause of a failure read right after the open itself, before any
// other call can overwrite it. Plain C++ types only, so each backend builds without Qt.

#include "platform/fileerror.h"

#include <cstddef>
#include <string>

namespace platform {

struct OpenedFile {
    int descriptor = -1; // a C runtime file descriptor (on Windows too), the caller's to close
    FileError error = FileError::None;
};

// Opens an existing regular file for reading, following links. Never waits: a pipe without a
// writer, a device, a folder or a socket is refused with NotRegular, as is a file the kernel
// makes up as it is read (/proc, /sys), whose size says nothing of what a read returns.
OpenedFile openForReading(const NativePath& path);

struct FileContent {
    std::string bytes;
    FileError error = FileError::None;
    bool outside = false; // readFileBeneath: the path led out of the folder (error NotFound)
};

// The whole content of a regular file (opened as openForReading does) of at most limit bytes;
// a longer one is refused with TooLarge, having read at most one byte past the limit.
FileContent readWholeFile(const NativePath& path, std::size_t limit);

// As readWholeFile, of the file that relative names beneath folder: the name is resolved by
// the system within the folder, so that neither "..", an absolute name nor a link (one made
// between a check and the open too) leads out of it; links that stay inside are followed.
FileContent readFileBeneath(const NativePath& folder, const NativePath& relative, std::size_t limit);

// Creates path, which must not exist yet, as an empty file open for writing.
OpenedFile createNew(const NativePath& path);

// Closes a descriptor that no one else took over.
void closeDescriptor(int descriptor);

} // namespace platform
