#include "toolkit/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace toolkit {

SingleInstance::SingleInstance(const QString& appDir)
    : m_lock(std::make_unique<QLockFile>(lockPath(appDir)))
{
    // Only a dead owner makes a lock stale, never its age: the clock runs for days.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherIsRunning()
{
    if (m_lock->isLocked())
        return false;
    if (m_lock->tryLock(0))
        return false;
    return m_lock->error() == QLockFile::LockFailedError;
}

QString SingleInstance::lockPath(const QString& appDir)
{
#ifdef Q_OS_WIN
    // Windows has no runtime folder; Qt's stands for it with the user's home folder, where
    // the locks of ended clocks would pile up. The user's temporary folder is the place.
    QString runtimeDir;
#else
    QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
    if (runtimeDir.isEmpty())
        runtimeDir = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(appDir).toUtf8(), QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    return runtimeDir + QStringLiteral("/trayface-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}

} // namespace toolkit
