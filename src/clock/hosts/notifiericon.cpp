#include "clock/hosts/notifiericon.h"

#include "clock/facelayout.h"
#include "clock/faceprint.h"
#include "toolkit/picturebox.h"

#include <QPainter>
#include <QPixmap>

namespace mdlClock {

QIcon drawNotifierIcon(const toolkit::PictureBox& style, const FaceDesign& design, const QString& shortTime)
{
    toolkit::PictureBox box;
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.setPicture(style.picture());
    box.setFont(style.font());
    box.setForeColor(style.foreColor());
    box.setBackColor(style.backColor());
    QIcon icon;
    for (const int side : kNotifierIconSizes) {
        box.cls();
        printFace(box, QSize(side, side), design, shortTime);
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        box.render(&painter, box.pos(), QRegion(), QWidget::DrawChildren);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace mdlClock
