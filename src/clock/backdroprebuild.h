#pragma once

// The host clock's look without its text. A clock prints its time (and date) inside its
// rectangle and leaves its outermost rows and columns to its background, which may be a flat
// colour, a gradient or the panel's picture. The background under the text is rebuilt from
// those edges, carried across the rectangle; whatever is not text is kept as captured.
// Plain image work, no window involved.

#include <QImage>

namespace mdlClock {

// The clock's drawing with its text replaced by the background rebuilt from its edges. A
// clock without text comes back unchanged.
QImage backdropWithoutText(const QImage& clock);

// What the screen showed around a clock: its rectangle and, where the screen has them, the
// columns of the host's own background just left and right of it.
struct ClockCapture {
    QImage pixels;
    int clockLeft = 0;   // the clock's first column in pixels
    int clockWidth = 0;  // its width; the clock spans every row of pixels
    QImage clock() const { return pixels.copy(clockLeft, 0, clockWidth, pixels.height()); }
};

// Whether the clock has drawn itself completely: its text-free edge columns look, row for row,
// like the host's background beside them. A clock half drawn shows black or another window's
// pixels in some rows there. Without columns beside it only an all-black clock fails.
bool clockDrawnCompletely(const ClockCapture& capture);

// The backdrop for a clock that never drew itself completely: the rows it left black take the
// nearest row it painted, and its text goes as from any clock.
QImage backdropOfHalfDrawnClock(const ClockCapture& capture);

} // namespace mdlClock
