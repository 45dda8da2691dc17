#pragma once

#include "toolkit/applicationonce.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <array>
#include <optional>

namespace toolkit {

// The windows' own pictures come in sets drawn for screens at 100 %, 150 % and 200 %: beside
// "up.png" lie "up@1.5x.png" and "up@2x.png". A screen takes the smallest set not below its
// scale (the 2x set above 200 %), so a picture is drawn at most a little smaller than it was
// made, never stretched to blur.
double artworkScale(double screenScale);

// The file of the set for that screen scale.
QString artworkPath(const QString& path, double screenScale);

// The picture of that set, its device pixel ratio set to the set's scale, so that it takes the
// place of the 1x picture.
QImage artworkImage(const QString& path, double screenScale);
QPixmap artworkPixmap(const QString& path, double screenScale);

// A window's artwork of the set for the screen scale, made by `make` at the set's scale when a
// window first asks for that set, then shared for the rest of the application's life.
template <class Artwork>
const Artwork& artworkForScale(double screenScale, Artwork (*make)(double scale))
{
    using Sets = std::array<std::optional<Artwork>, 3>;
    const double scale = artworkScale(screenScale);
    auto& sets = const_cast<Sets&>(madeOncePerApplication<Sets>([] { return Sets {}; }));
    std::optional<Artwork>& set = sets[scale == 1.0 ? 0 : scale == 1.5 ? 1 : 2];
    if (!set)
        set = make(scale);
    return *set;
}

} // namespace toolkit
