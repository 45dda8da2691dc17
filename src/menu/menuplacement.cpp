#include "menu/menuplacement.h"

namespace menu {

QPoint menuTopLeft(QPoint pointer, QSize menuSize)
{
    return { pointer.x() - menuSize.width(), pointer.y() - menuSize.height() - kGapAbovePointer };
}

} // namespace menu
