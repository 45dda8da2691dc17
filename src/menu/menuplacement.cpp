#include "menu/menuplacement.h"

#include <algorithm>
#include <optional>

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

MenuPlacement placeMenu(QPoint pointer, QSize menuSize, const QRect& screen, const std::vector<QRect>& tooltips)
{
    MenuPlacement placement = placeMenu(pointer, menuSize, screen);
    const auto covering = [&tooltips, menuSize](QPoint topLeft) {
        const QRect menu(topLeft, menuSize);
        const auto found = std::find_if(tooltips.begin(), tooltips.end(), [&menu](const QRect& tip) { return tip.intersects(menu); });
        return found != tooltips.end() ? std::optional<QRect>(*found) : std::nullopt;
    };
    // Each move goes past one tooltip, away from the pointer; as many moves as tooltips at most.
    QPoint topLeft = placement.topLeft;
    for (std::size_t moves = 0; moves < tooltips.size(); ++moves) {
        const std::optional<QRect> tip = covering(topLeft);
        if (!tip)
            break;
        topLeft.setY(placement.side == MenuSide::BelowPointer ? tip->bottom() + 1 : tip->top() - menuSize.height());
    }
    const bool onScreen = screen.isEmpty() || (topLeft.y() >= screen.top() && topLeft.y() + menuSize.height() <= screen.bottom() + 1);
    if (!covering(topLeft) && onScreen)
        placement.topLeft = topLeft;
    return placement;
}

} // namespace menu
