#include "clock/hosts/notifiericon.h"

#include "clock/faceprint.h"
#include "toolkit/picturebox.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace mdlClock {
namespace {
// Less than the built-in picture's width: the face's square-slot layout.
constexpr int kLargestIconSlot = 32;
} // namespace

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
        // A slot that holds the whole picture is laid out as a clock window is; a larger icon
        // is the largest square slot's face drawn at a finer scale (hosts scale the largest
        // icon they get down to their own size).
        const int slot = std::min(side, kLargestIconSlot);
        box.cls();
        printFace(box, QSize(slot, slot), designPlace, shortTime, withSeconds);
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(double(side) / slot, double(side) / slot);
        box.render(&painter, box.pos(), QRegion(), QWidget::DrawChildren);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString notifierToolTip(const QString& shortTime, const QString& date)
{
    return date.isEmpty() ? shortTime : shortTime + u'\n' + date;
}

} // namespace mdlClock
