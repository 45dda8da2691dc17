#pragma once

#include <Qt>

class QWidget;

namespace toolkit {

// The flags of the style editor's and the help's windows: a fixed dialog frame, a caption of
// the normal size with the close box only. On Windows a dialog, on X11 a tool window, which
// the window managers give no taskbar button once keepOffTaskbar has told them.
Qt::WindowFlags fixedDialogFlags();

// The parent of those windows: on Windows a hidden window of the program's own, made once,
// whose owned windows have no taskbar button; elsewhere none. The windows take neither font
// nor palette from it.
QWidget* dialogOwner();

// Gives a window of the tool kind no taskbar button wherever the toolkit's own flags do not
// already see to it (X11 task lists). Call it before the window is first shown.
void keepOffTaskbar(QWidget& window);

// Keeps a window that lives inside another program's window (or waits to) out of the window
// manager's hands on X11: were it managed while it is a top-level one, it would stand on the
// desktop and in window lists as an ordinary window, and the window manager would take it back
// out of the host it is put into. Call it before the native window is made.
void keepUnmanaged(QWidget& window);

} // namespace toolkit
