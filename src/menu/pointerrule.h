#pragma once

#include "platform/nativewindows.h"

#include <QPoint>

namespace menu {

// Whether the pointer has left the menu's strip: left of its first column, right of the
// column just past its last one, or above its top row. The bottom edge does not count, so
// the pointer may rest below the menu, on the clock it was opened from.
bool pointerLeftMenu(const platform::ScreenRect& menuRect, QPoint pointer);

} // namespace menu
