#pragma once

#include <QPoint>
#include <QSize>

namespace menu {

// Pixels between the menu's bottom edge and the pointer it opens at.
inline constexpr int kGapAbovePointer = 20;

// The top-left corner of a menu of the given pixel size opened at the pointer: its last
// column one left of the pointer, its bottom edge 20 pixels above it. Not kept on the screen.
QPoint menuTopLeft(QPoint pointer, QSize menuSize);

} // namespace menu
