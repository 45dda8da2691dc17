#pragma once

// A lock that at most one process of the user's desktop session holds at a time, released by
// the system when its holder ends however it ends. Plain C++ types only, so each backend builds
// without Qt.

#include <memory>
#include <string>

namespace platform {

class SessionLock {
public:
    enum class Outcome {
        Taken,          // this object holds the lock (now or from an earlier call)
        HeldByAnother,  // another holder has it
        Untrusted,      // no place the lock could safely live in; problem() says why
    };

    virtual ~SessionLock() = default;

    // Takes the lock when it is free; asking again once it is taken keeps it.
    virtual Outcome take() = 0;

    // What kept the lock from being used, after an Untrusted outcome.
    virtual const std::string& problem() const = 0;
};

// The lock of this name in the user's session: the same name is the same lock, whichever
// program folder asks. The name holds only letters, digits and ". : - %".
//
// POSIX: a file of that name, locked with flock, in the user's runtime directory
// (XDG_RUNTIME_DIR, used only when it is a 0700 directory of the user) or else in a 0700
// directory of the user's own, "trayface" in XDG_CACHE_HOME or ~/.cache, never in a shared
// folder. Windows: a mutex in the session's namespace ("Local\"), nothing on disk.
std::unique_ptr<SessionLock> createSessionLock(const std::string& name);

} // namespace platform
