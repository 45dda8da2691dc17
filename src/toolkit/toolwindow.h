#pragma once

class QWidget;

namespace toolkit {

// Gives a window of the tool kind no taskbar button wherever the toolkit's own flags do not
// already see to it (X11 task lists). Call it before the window is first shown.
void keepOffTaskbar(QWidget& window);

// Keeps a window that lives inside another program's window (or waits to) out of the window
// manager's hands on X11: were it managed while it is a top-level one, it would stand on the
// desktop and in window lists as an ordinary window, and the window manager would take it back
// out of the host it is put into. Call it before the native window is made.
void keepUnmanaged(QWidget& window);

} // namespace toolkit
