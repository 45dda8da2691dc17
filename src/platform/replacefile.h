#pragma once

// Replacing a file as a whole: the new content goes into a file of its own beside it, reaches
// the disk, and is then renamed over the old one, so that a crash at any moment leaves either
// the old content or the new. While a replacement is being written its file is held so that
// another process cannot take it for a leftover of a crash and remove it. Plain C++ types
// only, so each backend builds without Qt.

#include "platform/fileerror.h"

#include <memory>
#include <string_view>

namespace platform {

class Replacement {
public:
    virtual ~Replacement() = default;

    // Appends the bytes to the replacement.
    virtual FileError write(std::string_view bytes) = 0;

    // Puts what was written on the disk, renames the replacement over its target and puts the
    // rename on the disk too, so that a power cut after a commit keeps the new content. The
    // replacement is closed afterwards whatever the outcome; after a failure its file is gone.
    virtual FileError commit() = 0;
};

struct CreatedReplacement {
    std::unique_ptr<Replacement> file; // null on failure
    FileError error = FileError::None;
};

// Creates path, which must not exist yet, as the replacement of target, taking target's
// permissions when target exists; the file is held until commit or destruction, and a
// replacement destroyed without a commit removes its file.
CreatedReplacement createReplacement(const NativePath& path, const NativePath& target);

// Whether a save that reached target through a link may replace it: only a regular file that
// belongs to the user running the program (on Windows: a regular file). A link planted beside
// the files would otherwise have the save replace any file its user may write.
bool mayReplaceThroughLink(const NativePath& target);

// Removes path when no replacement is being written in it, here or by another process.
// True when the file was removed.
bool removeAbandonedReplacement(const NativePath& path);

} // namespace platform
