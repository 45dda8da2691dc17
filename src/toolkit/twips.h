#pragma once

#include <QRect>

class QScreen;

namespace toolkit {

// Layout values are twips (1/1440 inch): 15 twips to the pixel at 96 dots per inch.
inline constexpr double kTwipsPerInch = 1440.0;

// The logical dots per inch of a screen (96 without one). Without a screen named: the primary
// screen, where a window opens unless it is placed on another.
double screenDpi(const QScreen* screen = nullptr);

int twipsToPixels(double twips, double dpi = screenDpi());
QRect twipsRect(double left, double top, double width, double height, double dpi = screenDpi());

} // namespace toolkit
