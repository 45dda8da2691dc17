#include "menu/menuplacement.h"

namespace menu {

MenuPlacement placeMenu(QPoint pointer, QSize menuSize, const QRect& screen)
{
    const int left = pointer.x() - menuSize.width();
    const int above = pointer.y() - menuSize.height() - kGapAbovePointer;
    if (above >= screen.top())
        return { { left, above }, MenuSide::AbovePointer };
    return { { left, pointer.y() + kGapAbovePointer }, MenuSide::BelowPointer };
}

} // namespace menu
