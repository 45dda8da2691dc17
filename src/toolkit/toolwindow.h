#pragma once

class QWidget;

namespace toolkit {

// Gives a window of the tool kind no taskbar button wherever the toolkit's own flags do not
// already see to it (X11 task lists). Call it before the window is first shown.
void keepOffTaskbar(QWidget& window);

} // namespace toolkit
