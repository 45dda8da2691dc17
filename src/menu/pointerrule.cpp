#include "menu/pointerrule.h"

namespace menu {

bool pointerLeftMenu(const platform::ScreenRect& menuRect, QPoint pointer, MenuSide side)
{
    if (pointer.x() < menuRect.left || pointer.x() > menuRect.right)
        return true;
    // bottom lies one past the last row.
    return side == MenuSide::AbovePointer ? pointer.y() < menuRect.top : pointer.y() >= menuRect.bottom;
}

} // namespace menu
