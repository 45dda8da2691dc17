#include "toolkit/singleinstance.h"

#include "platform/session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace toolkit {
namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

} // namespace

SingleInstance::SingleInstance(const QString& appDir, const QString& session)
    : m_lock(std::make_unique<QLockFile>(lockPath(appDir, session)))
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

QString SingleInstance::lockPath(const QString& appDir, const QString& session)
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
    // The two parts are kept apart by a character no session name or path holds.
    const QString key = canonicalDirectory(appDir, kFileNameCase) + QChar(u'\0') + normalizedSession(session);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return runtimeDir + QStringLiteral("/trayface-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

QString SingleInstance::currentSession()
{
    return normalizedSession(QString::fromLocal8Bit(platform::desktopSession()));
}

QString canonicalDirectory(const QString& dir, Qt::CaseSensitivity fileNameCase)
{
    QString canonical = QFileInfo(dir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(dir).absolutePath());
    return fileNameCase == Qt::CaseInsensitive ? canonical.toCaseFolded() : canonical;
}

QString normalizedSession(const QString& session)
{
    // An X display is [protocol/][host]:number[.screen]; a host "unix" or none is this machine
    // over its local socket, and the screen does not make another session.
    const qsizetype colon = session.lastIndexOf(u':');
    if (colon < 0)
        return session;
    QString host = session.left(colon).toLower();
    QString number = session.mid(colon + 1);
    if (const qsizetype dot = number.indexOf(u'.'); dot >= 0)
        number.truncate(dot);
    bool isNumber = false;
    const uint display = number.toUInt(&isNumber);
    if (!isNumber)
        return session;
    const qsizetype slash = host.indexOf(u'/');
    if (slash >= 0 && host.left(slash) == QLatin1String("unix"))
        host = host.mid(slash + 1);
    if (host == QLatin1String("unix"))
        host.clear();
    return host + QChar(u':') + QString::number(display);
}

} // namespace toolkit
