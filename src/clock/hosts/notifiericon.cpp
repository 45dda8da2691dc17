#include "clock/hosts/notifiericon.h"

#include "clock/faceprint.h"
#include "toolkit/picturebox.h"

#include <QPainter>
#include <QPixmap>

namespace mdlClock {

QIcon drawNotifierIcon(const toolkit::PictureBox& style, QPoint designPlace, const QString& shortTime, bool withSeconds)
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
        printFace(box, QSize(side, side), designPlace, shortTime, withSeconds);
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        box.render(&pixmap, box.pos(), QRegion(), QWidget::DrawChildren);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString notifierToolTip(const QString& shortTime, const QString& date)
{
    return date.isEmpty() ? shortTime : shortTime + u'\n' + date;
}

} // namespace mdlClock
