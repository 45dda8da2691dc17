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
    // Told once, modeless, where nothing to dock into came within waitingNoticeMs of the start;
    // the window it shows, if any, is closed once the clock has docked. No one sees a desktop
    // program's standard error, and a Wayland desktop without a tray shows nothing of the clock.
    std::function<QWidget*(const QString&)> showWaitingNotice = toolkit::showNotice;
    int waitingNoticeMs = 10'000;
};
