#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>

#include <array>

namespace toolkit {
class PictureBox;
}

namespace mdlClock {

// The sizes a status-notifier host picks its icon from: panels of every common height.
inline constexpr std::array<int, 4> kNotifierIconSizes { 16, 22, 32, 48 };

// The face drawn for a square slot of each of those sizes, by the face's own layout and printing,
// in the style (picture, font, colour) of the face style; transparent where the face is not.
// Slots larger than 32 pixels get the 32-pixel slot's face at their scale.
QIcon drawNotifierIcon(const toolkit::PictureBox& style, QPoint designPlace, const QString& shortTime, bool withSeconds);

// The item's tooltip: the time as the face shows it, the date below. The face's text, not the
// full time text: a host reads the tooltip whenever it likes, and seconds would be as old as
// the last minute.
QString notifierToolTip(const QString& shortTime, const QString& date);

} // namespace mdlClock
