#pragma once

#include <QRect>

namespace toolkit {

// Layout values are twips (1/1440 inch): 15 twips to the pixel at 96 dots per inch.
inline constexpr double kTwipsPerInch = 1440.0;

// The logical dots per inch of the primary screen (96 without one).
double screenDpi();

int twipsToPixels(double twips, double dpi = screenDpi());
QRect twipsRect(double left, double top, double width, double height, double dpi = screenDpi());

} // namespace toolkit
