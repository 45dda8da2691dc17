#pragma once

#include "layout.h"

#include <vector>

namespace standin {

// Every edge of the clock face keeps a frame at least this wide in the background colour, so
// a test may sample the face's corners without hitting a digit.
inline constexpr int kClockFaceMargin = 2;

// The rectangles that draw "HH:MM" as seven-segment digits centred in a face of the given
// size (face coordinates). Nothing when the face is too small to hold the digits.
std::vector<Rect> clockSegments(int hours, int minutes, int width, int height);

} // namespace standin
