#include "menu/tasktimer.h"

#include "toolkit/ansicodepage.h"
#include "toolkit/apppath.h"

#ifdef _WIN32
#include "platform/winsystem.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace menu {

QString taskTimerProgram(const QByteArray& timerFileContent)
{
    const QString folder = toolkit::AnsiCodePage::system().decode(timerFileContent);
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

// Without arguments, in this process's working directory, never through a shell; the process
// id is not kept. On Windows its window comes up shown normally, as a person's start gives it.
bool startProgram(const QString& program)
{
#ifdef _WIN32
    return platform::win::startProgramShownNormally(std::u16string_view(reinterpret_cast<const char16_t*>(program.utf16()), std::size_t(program.size())));
#else
    return QProcess::startDetached(program, {}, QString());
#endif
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
    if (!startProgram(program))
        return QStringLiteral("Не удалось запустить таймер задач:\n%1").arg(shownPath(program));
    return std::nullopt;
}

} // namespace menu
