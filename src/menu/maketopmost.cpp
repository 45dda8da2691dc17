#include "menu/maketopmost.h"

#include <QWidget>
#include <QWindow>

namespace mdlClock {

void MakeTopmost(QWidget& window)
{
    if (window.isVisible()) {
        // Changing a shown widget's flags re-creates its native window, which hides it and
        // would take it through activation again; the native window takes the hint in place.
        if (QWindow* handle = window.windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint);
        return;
    }
    // Not shown yet: the hint goes with the window when it is first shown. A moved window
    // keeps its position across the change.
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace mdlClock
