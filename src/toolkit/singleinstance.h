#pragma once

#include <QString>

#include <memory>

namespace platform {
class SessionLock;
}

namespace toolkit {

// One running clock per user and desktop session, whatever folder it was started from: a
// second copy on the same display (on Windows, in the same logon session) is in the way,
// another user's or another display's clock is not. The lock goes with its holder, so a clock
// that died leaves nothing that counts. A lock that could not be made safely is said once on
// standard error and does not keep the clock from running.
class SingleInstance final {
public:
    // `session` names the desktop session; by default the one the process runs in.
    explicit SingleInstance(const QString& session = currentSession());
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock when it is free; true when another live instance holds it.
    bool anotherIsRunning();

    // The lock's name for a session: "trayface-" and the normalised session, every character
    // but letters, digits, ".", ":" and "-" written as %XX of its UTF-8 bytes.
    static QString lockName(const QString& session);

    // The session of the process, normalised (normalizedSession).
    static QString currentSession();

private:
    std::unique_ptr<platform::SessionLock> m_lock;
    bool m_problemSaid = false;
};

// One spelling per session: an X display without its screen and with a local host left out
// (":1", ":1.0", "unix:1" and "unix/:1" are ":1"; "Host:1.0" is "host:1"); any other name as
// it is.
QString normalizedSession(const QString& session);

} // namespace toolkit
