#pragma once

#include <QLine>
#include <QRect>

#include <array>

namespace menu {

// Where the menu's parts lie, in pixels at a given screen density, from their design values
// in twips.
struct MenuLayout {
    QSize window;
    std::array<QRect, 5> lblLab;
    QLine line1;
    QLine line2;
    QRect shape1;
    QRect image1;
};

MenuLayout menuLayout(double dpi);

} // namespace menu
