#pragma once

// How the face fills the slot its host gives it. The face's design is the clock window of
// 58 x 28 pixels at 96 dpi with the picture box at (6, 8) at its picture's own size (a picture
// larger than the window is cut by the window's edge, never squeezed). In any slot that design
// is scaled by the largest factor at which it fits, up as well as down, and centred: the picture
// drawn smoothly at that factor, the time printed at the style's size times it, or at the largest
// size at which it still fits the picture's width. A slot about as high as it is wide (a tray's
// square icons) instead takes the picture over the whole slot and the hours over the minutes.
// Logical pixels throughout, so the layout is the same at every scale. Plain logic: the text's
// size comes from the caller.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>

namespace mdlClock {

// The clock window the face is designed in, and the picture box's place there, in the pixels
// of the screen.
struct FaceDesign {
    QSize window;
    QPoint place;
};

struct FaceLayout {
    QRect picture;            // where the picture box lies in the window
    double pictureScale = 1;  // the picture drawn at its own size times this, from the box's corner
    bool stretched = false;   // the picture drawn over the whole box instead (a square slot)
    QStringList lines;        // printed from the box's top-left corner, one below the other
    double pointSize = 0;     // the size of the face's font they are printed in

    friend bool operator==(const FaceLayout&, const FaceLayout&) = default;
};

// The size a text takes in the face's font at a point size: its advance and its line height.
using TextMeasure = std::function<QSize(const QString& text, double pointSize)>;

// The smallest size the font is fitted down to: below it no time is readable anyway.
inline constexpr double kSmallestPointSize = 4;

// The hours and what follows them, as two lines: "10:02" gives "10" and "02", "9.05.07" gives
// "9" and "05.07"; a separator that is a word ("9時05分") stays with the hours. A text that does
// not start with digits stays one line.
QStringList hoursOverMinutes(const QString& shortTime);

// The factor by which the design is scaled to fit slot: the largest at which it fits.
double designScale(QSize slot, QSize design);

// Whether a slot is about as high as it is wide: a tray's square icon.
bool squareSlot(QSize slot);

// The face's layout in a window of the size slot, for the design, the picture of pictureSize,
// the time text shortTime and the style's font size. A window without a slot yet (nothing
// docked) keeps the design as it is.
FaceLayout layOutFace(QSize slot, const FaceDesign& design, QSize pictureSize, const QString& shortTime,
    double pointSize, const TextMeasure& measure);

} // namespace mdlClock
