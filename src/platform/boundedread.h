#pragma once

// The one loop of every backend's whole-file read. Plain C++ types only.

#include "platform/fileerror.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace platform {

// Reads into bytes, through readSome(buffer, room, got), what the file gives, up to limit + 1
// bytes: the one past the limit tells a file longer than it. expected is the size the file
// said it had; a file that grew since is followed up to the limit. readSome sets got to 0 at
// the end of the file and returns the cause of a failed read.
template <typename ReadSome>
FileError readAtMost(std::size_t expected, std::size_t limit, std::string& bytes, ReadSome readSome)
{
    bytes.resize(std::min(expected, limit) + 1);
    std::size_t filled = 0;
    for (;;) {
        std::size_t got = 0;
        if (const FileError error = readSome(bytes.data() + filled, bytes.size() - filled, got); error != FileError::None)
            return error;
        filled += got;
        if (got == 0 || filled > limit)
            break;
        if (filled == bytes.size())
            bytes.resize(std::min(limit + 1, 2 * filled));
    }
    bytes.resize(filled);
    return filled > limit ? FileError::TooLarge : FileError::None;
}

} // namespace platform
