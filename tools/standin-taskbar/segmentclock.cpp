/*
 * Turns a time into the filled rectangles that draw it as four seven-segment digits and a colon.
 * clockSegments fits a grid of whole-pixel units into the face, splits the time into decimal
 * digits and has addDigit append each digit's bars to one list, with the colon's two squares last.
 * Nothing is drawn here; the caller fills the rectangles.
 */
#include "segmentclock.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace standin {
namespace {

// Segment bits: a top, b upper right, c lower right, d bottom, e lower left, f upper left,
// g middle.
enum Segment : std::uint8_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr std::array<std::uint8_t, 10> kDigitSegments = {
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
};

// The face is 22 units wide: four digits of 4 units, a 1-unit gap inside each pair and a
// 4-unit slot for the colon between the pairs.
constexpr int kUnitsAcross = 22;
constexpr std::array<int, 4> kDigitOffsets = {0, 5, 13, 18};
constexpr int kDigitUnits = 4;
constexpr int kColonCentreUnits = 11;

void addDigit(std::vector<Rect>& out, int digit, int x, int y, int width, int height, int thickness)
{
    const std::uint8_t segments = kDigitSegments.at(static_cast<std::size_t>(digit));
    // Upper and lower bars both include the middle bar's rows, so the strokes join without gaps.
    // With y 5, height 20 and thickness 2, middle is 14, the upper bars cover rows 5 to 15 and the
    // lower ones 14 to 24.
    const int middle = y + (height - thickness) / 2;
    const int upperHeight = middle - y + thickness;
    const int lowerHeight = y + height - middle;
    const int right = x + width - thickness;
    if (segments & A)
        out.push_back({x, y, width, thickness});
    if (segments & G)
        out.push_back({x, middle, width, thickness});
    if (segments & D)
        out.push_back({x, y + height - thickness, width, thickness});
    if (segments & F)
        out.push_back({x, y, thickness, upperHeight});
    if (segments & B)
        out.push_back({right, y, thickness, upperHeight});
    if (segments & E)
        out.push_back({x, middle, thickness, lowerHeight});
    if (segments & C)
        out.push_back({right, middle, thickness, lowerHeight});
}

} // namespace

std::vector<Rect> clockSegments(int hours, int minutes, int width, int height)
{
    const int margin = std::max(kClockFaceMargin, std::min(width, height) / 6);
    const int innerWidth = width - 2 * margin;
    const int digitHeight = height - 2 * margin;
    const int unit = innerWidth / kUnitsAcross;
    // Five rows are the least that keep three one-pixel bars apart. Faces smaller than their
    // margins also end here.
    if (unit < 1 || digitHeight < 5)
        return {};

    const int thickness = std::max(1, std::min(unit, digitHeight / 7));
    // Splits the pixels left over by whole units. A 60 by 30 face has margin 5, inner width 50 and
    // unit 2, so the 44-pixel row starts at 5 + 3 = 8.
    const int left = margin + (innerWidth - kUnitsAcross * unit) / 2;
    const int top = margin;
    const std::array<int, 4> digits = {hours / 10 % 10, hours % 10, minutes / 10 % 10, minutes % 10};

    std::vector<Rect> out;
    for (std::size_t i = 0; i < digits.size(); ++i)
        addDigit(out, digits[i], left + kDigitOffsets[i] * unit, top, kDigitUnits * unit, digitHeight, thickness);

    const int colonX = left + kColonCentreUnits * unit - thickness / 2;
    out.push_back({colonX, top + digitHeight / 3 - thickness / 2, thickness, thickness});
    out.push_back({colonX, top + 2 * digitHeight / 3 - thickness / 2, thickness, thickness});
    return out;
}

} // namespace standin
