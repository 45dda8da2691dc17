#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace menu {

// The task timer program inside the folder that Data\Timer.txt names: the file's bytes as
// text in the ANSI code page, exactly as read (spaces, line breaks, a trailing separator
// kept), then the native separator and "Timer.exe" (on Windows "\Timer.exe").
QString taskTimerProgram(const QByteArray& timerFileContent);

// Starts the task timer named by the application directory's Data\Timer.txt, detached, with
// no arguments and the working directory of this process, never through a shell. Nothing
// on success; otherwise the message to show, naming the path that failed.
std::optional<QString> launchTaskTimer(const QString& appDir);

} // namespace menu
