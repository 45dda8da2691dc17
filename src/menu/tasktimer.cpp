#include "menu/tasktimer.h"

#include "toolkit/apppath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

namespace menu {

QString taskTimerProgram(const QByteArray& timerFileContent)
{
    QStringDecoder decoder("windows-1251");
    const QString folder = decoder.decode(timerFileContent);
    return folder + QDir::separator() + QStringLiteral("Timer.exe");
}

namespace {

// A path as a message shows it: one that no folder could have is shortened in its middle,
// so the box stays readable and quick to lay out.
QString shownPath(const QString& path)
{
    constexpr qsizetype kKept = 160;
    if (path.size() <= 2 * kKept)
        return path;
    return path.left(kKept) + QStringLiteral("…") + path.right(kKept);
}

} // namespace

std::optional<QString> launchTaskTimer(const QString& appDir)
{
    const QString timerFile = toolkit::appPath(appDir, toolkit::kTimerFile);
    QFile file(timerFile);
    if (!file.exists())
        return QStringLiteral("Не найден файл с папкой таймера задач:\n%1").arg(timerFile);
    const QString unreadable = QStringLiteral("Не удалось прочитать файл с папкой таймера задач:\n%1").arg(timerFile);
    // A pipe or a device in its place would block the clock's only thread.
    if (!QFileInfo(timerFile).isFile() || !file.open(QIODevice::ReadOnly))
        return unreadable;
    const QByteArray content = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed)
        return unreadable;

    const QString program = taskTimerProgram(content);
    // An empty working directory leaves the new process in ours; the process id is not kept.
    if (!QProcess::startDetached(program, {}, QString()))
        return QStringLiteral("Не удалось запустить таймер задач:\n%1").arg(shownPath(program));
    return std::nullopt;
}

} // namespace menu
