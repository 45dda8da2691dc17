#pragma once

#include "menu/menuplacement.h"
#include "platform/nativewindows.h"

#include <QPoint>

namespace menu {

// Whether the pointer has left the menu's strip: left of its first column, right of the
// column just past its last one, or beyond its edge away from where it opened (above its top
// row for a menu above the pointer, below its last row for one below). The edge towards the
// opening point does not count, so the pointer may rest on the clock the menu came from.
bool pointerLeftMenu(const platform::ScreenRect& menuRect, QPoint pointer, MenuSide side = MenuSide::AbovePointer);

} // namespace menu
