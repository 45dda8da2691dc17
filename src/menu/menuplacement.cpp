#include "menu/menuplacement.h"

#include <algorithm>

namespace menu {

MenuPlacement placeMenu(QPoint pointer, QSize menuSize, const QRect& screen)
{
    int left = pointer.x() - menuSize.width();
    // Its whole width on the screen: a tray at the screen's left edge would put it off the
    // screen's left, where no item can be read. A screen narrower than the menu keeps its left.
    if (!screen.isEmpty()) {
        left = std::min(left, screen.left() + screen.width() - menuSize.width());
        left = std::max(left, screen.left());
    }
    const int above = pointer.y() - menuSize.height() - kGapAbovePointer;
    if (above >= screen.top())
        return { { left, above }, MenuSide::AbovePointer };
    return { { left, pointer.y() + kGapAbovePointer }, MenuSide::BelowPointer };
}

} // namespace menu
