#pragma once

#include <QIcon>
#include <QString>

#include <array>

namespace toolkit {
class PictureBox;
}

namespace mdlClock {
struct FaceDesign;

// The sizes a status-notifier host picks its icon from: panels of every common height.
inline constexpr std::array<int, 4> kNotifierIconSizes { 16, 22, 32, 48 };

// The face drawn for a square slot of each of those sizes, by the face's own layout and printing,
// in the style (picture, font, colour) of the face style; transparent where the face is not.
QIcon drawNotifierIcon(const toolkit::PictureBox& style, const FaceDesign& design, const QString& shortTime);

} // namespace mdlClock
