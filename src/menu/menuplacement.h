#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace menu {

// Pixels between the menu and the pointer it opens at.
inline constexpr int kGapAbovePointer = 20;

// Which side of the pointer the menu opened on.
enum class MenuSide { AbovePointer, BelowPointer };

struct MenuPlacement {
    QPoint topLeft;
    MenuSide side = MenuSide::AbovePointer;

    friend bool operator==(const MenuPlacement&, const MenuPlacement&) = default;
};

// Where a menu of the given size opens at the pointer; pointer, size and screen (the
// pointer's screen) in the same pixels. Its last column is one left of the pointer. It opens
// above the pointer, its bottom edge 20 pixels above it, wherever it fits there on the screen;
// where its top would lie above the screen's top, it opens below the pointer instead, its top
// 20 pixels below it. Where its columns would reach past the screen's left or right edge, it is
// moved sideways just far enough to lie wholly on the screen.
MenuPlacement placeMenu(QPoint pointer, QSize menuSize, const QRect& screen);

// The same, kept clear of the other programs' tooltips shown now (a panel's tooltip for its
// clock comes up under the pointer and would cover the menu's first items): a menu that would
// overlap one moves further away from the pointer, past it, where that still lies on the screen.
MenuPlacement placeMenu(QPoint pointer, QSize menuSize, const QRect& screen, const std::vector<QRect>& tooltips);

} // namespace menu
