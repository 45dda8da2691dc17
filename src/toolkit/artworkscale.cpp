#include "toolkit/artworkscale.h"

namespace toolkit {

double artworkScale(double screenScale)
{
    // A scale a rounding away from a set (1.0000001) takes that set.
    constexpr double kSlack = 0.01;
    if (screenScale <= 1.0 + kSlack)
        return 1.0;
    if (screenScale <= 1.5 + kSlack)
        return 1.5;
    return 2.0;
}

QString artworkPath(const QString& path, double screenScale)
{
    const double scale = artworkScale(screenScale);
    if (scale == 1.0)
        return path;
    const qsizetype dot = path.lastIndexOf(u'.');
    return QString(path).insert(dot < 0 ? path.size() : dot, scale == 1.5 ? QStringLiteral("@1.5x") : QStringLiteral("@2x"));
}

QImage artworkImage(const QString& path, double screenScale)
{
    QImage image(artworkPath(path, screenScale));
    image.setDevicePixelRatio(artworkScale(screenScale));
    return image;
}

QPixmap artworkPixmap(const QString& path, double screenScale)
{
    return QPixmap::fromImage(artworkImage(path, screenScale));
}

} // namespace toolkit
