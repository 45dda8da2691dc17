#pragma once

#include <QString>

#include <optional>

// Which of Qt's platform plugins the program will run on, read before the application object
// exists, so that a display that cannot be reached is told in one line instead of by Qt's
// abort.

// The plugin asked for: the value of a "-platform" argument, else QT_QPA_PLATFORM; empty for
// Qt's default. Only the name, without the plugin's options ("xcb:foo=1" is "xcb"); of a list
// ("wayland;xcb") the first.
QString requestedQtPlatform(int argc, const char* const* argv, const QString& environmentValue);

// Whether that plugin connects to an X display: xcb, and the default on systems other than
// Windows.
bool connectsToXDisplay(const QString& platform);

// The value QT_QPA_PLATFORM is given before the application object exists, so that the clock
// runs on Qt's X11 plugin (through XWayland on a Wayland session, where Qt would otherwise take
// its Wayland plugin): every host of the clock is an X11 window or the session bus. Nothing where
// the command line names a plugin or the variable one other than Wayland's; never on Windows.
std::optional<QString> platformOverride(int argc, const char* const* argv, const QString& environmentValue);
