#include "toolkit/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace toolkit {

double screenDpi(const QScreen* screen)
{
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

int twipsToPixels(double twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

QRect twipsRect(double left, double top, double width, double height, double dpi)
{
    return { twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
        twipsToPixels(height, dpi) };
}

} // namespace toolkit
