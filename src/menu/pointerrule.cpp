#include "menu/pointerrule.h"

namespace menu {

bool pointerLeftMenu(const platform::ScreenRect& menuRect, QPoint pointer)
{
    return pointer.x() < menuRect.left || pointer.x() > menuRect.right || pointer.y() < menuRect.top;
}

} // namespace menu
