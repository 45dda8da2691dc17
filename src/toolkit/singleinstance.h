#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace toolkit {

// One running clock per application directory. The lock lies in the user's runtime
// directory, where only the user can write; a lock whose process has died does not count.
class SingleInstance final {
public:
    explicit SingleInstance(const QString& appDir);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock when it is free; true when another live instance holds it.
    bool anotherIsRunning();

    static QString lockPath(const QString& appDir);

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace toolkit
