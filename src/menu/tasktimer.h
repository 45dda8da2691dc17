#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace menu {

// The longest Data\Timer.txt that is read: a folder's path, with room to spare.
inline constexpr qsizetype kTimerFileLimit = 4096;

// The task timer program inside the folder that Data\Timer.txt names: the file's text as read,
// less the line breaks (CR, LF) and spaces at its end (leading spaces and a trailing separator
// kept), then the native separator and "Timer.exe" (on Windows "\Timer.exe").
QString taskTimerProgram(const QByteArray& timerFileContent);

// The program's path as it is started: a relative one taken from the application directory,
// so that nothing it starts with (a "-") can reach the system as anything but a path.
QString startedProgramPath(const QString& program, const QString& appDir);

// Starts the task timer named by the application directory's Data\Timer.txt, detached, with
// no arguments and the working directory of this process, never through a shell. A path
// holding a NUL or another control character is not started. Nothing on success; otherwise
// the message to show, naming the path that failed.
std::optional<QString> launchTaskTimer(const QString& appDir);

} // namespace menu
