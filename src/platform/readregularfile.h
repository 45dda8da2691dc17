#pragma once

// Reading a whole file of bounded size that must be a regular file. The kind and the size are
// read from the opened descriptor, not from the name, so a name swapped for a pipe or a device
// between a check and the open is refused as well. Plain C++ types only.

#include "platform/fileerror.h"

#include <cstddef>
#include <string>

namespace platform {

enum class RegularRead {
    Read,       // bytes holds the whole file
    OpenFailed, // error says why
    NotRegular, // a folder, pipe, device or socket: refused without reading
    TooLarge,   // more than the limit, by its size or by what reading it gave
    ReadFailed, // error says why
};

struct RegularFileContents {
    RegularRead outcome = RegularRead::OpenFailed;
    FileError error = FileError::None;
    std::string bytes;
};

// Opens path without blocking on a pipe and reads at most limit bytes of it. A file that says
// it is small but gives more (as files under /proc do) is refused once limit bytes are passed.
RegularFileContents readRegularFile(const NativePath& path, std::size_t limit);

} // namespace platform
