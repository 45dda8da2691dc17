#pragma once

#include "toolkit/messagebox.h"

#include <QString>

#include <functional>

namespace editor {
class ColorChooser;
class PictureChooser;
}
namespace mdlClock {
class TimeSource;
}
namespace platform {
class NativeWindows;
}

// What the windows need from the outside world, handed in so that tests can stand in for it.
struct Environment {
    QString appDir;                          // the application directory
    platform::NativeWindows* nativeWindows;  // the taskbar's windows, keystrokes
    mdlClock::TimeSource* timeSource;        // the wall clock and the time text the face shows
    std::function<bool()> anotherInstanceRunning = [] { return false; };
    editor::ColorChooser* colorChooser = nullptr;  // the style editor's colour pick; null: the colour dialog
    editor::PictureChooser* pictureChooser = nullptr;  // its picture file; null: the file dialog
    // The program's own message boxes, modal.
    std::function<void(toolkit::MessageIcon, const QString&)> showMessage = toolkit::showMessage;
    // Told once, modeless, where nothing to dock into came within waitingNoticeMs of the start.
    // A Windows program has no standard error anyone sees; elsewhere a line there is enough.
#ifdef _WIN32
    std::function<void(const QString&)> showWaitingNotice = toolkit::showNotice;
#else
    std::function<void(const QString&)> showWaitingNotice = nullptr;
#endif
    int waitingNoticeMs = 10'000;
};
