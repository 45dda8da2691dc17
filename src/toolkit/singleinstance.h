#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace toolkit {

// One running clock per application directory and desktop session: a link to the folder is
// the same program, another user's or another display's clock is not in the way. The lock
// lies in the user's runtime directory, where only the user can write; a lock whose process
// has died does not count.
class SingleInstance final {
public:
    // `session` names the desktop session; by default the one the process runs in.
    explicit SingleInstance(const QString& appDir, const QString& session = currentSession());
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock when it is free; true when another live instance holds it.
    bool anotherIsRunning();

    static QString lockPath(const QString& appDir, const QString& session = currentSession());

    // The session of the process, normalised (normalizedSession).
    static QString currentSession();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The directory with every link resolved; on a file system that ignores case (Windows), in
// one case. A directory that does not exist is only cleaned.
QString canonicalDirectory(const QString& dir, Qt::CaseSensitivity fileNameCase);

// One spelling per session: an X display without its screen and with a local host left out
// (":1", ":1.0", "unix:1" and "unix/:1" are ":1"; "Host:1.0" is "host:1"); any other name as
// it is.
QString normalizedSession(const QString& session);

} // namespace toolkit
