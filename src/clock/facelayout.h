#pragma once

// How the face fills the slot its host gives it: where the slot holds the picture, the picture
// at its place in the clock window (moved up and left as far as the slot needs) with the time
// over its top-left corner in the style's size; in a slot smaller than the picture, the picture
// stretched over the whole slot and the time fitted into it: the hours over the minutes in a
// square slot, on one line in a wide one. Logical pixels throughout, so the layout is the same
// at every scale. Plain logic: the text's size comes from the caller.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>

namespace mdlClock {

struct FaceLayout {
    QRect picture;            // where the picture box lies in the window
    bool stretched = false;   // the picture drawn over the whole box rather than at its own size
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

// The face's layout in a window of the size slot, for the picture of pictureSize placed at
// designPlace in a clock window, the time text shortTime and the style's font size. The font is
// never made larger than the style's, only smaller where the text would not fit; over the
// picture at its own size only with fitTheDesign (a text whose end changes every second, which
// the picture's edge must not hide).
FaceLayout layOutFace(QSize slot, QPoint designPlace, QSize pictureSize, const QString& shortTime, double pointSize,
    const TextMeasure& measure, bool fitTheDesign = false);

} // namespace mdlClock
