#include "help/helpartwork.h"

#include "toolkit/artworkscale.h"

namespace help {

namespace {

HelpArtwork makeArtwork(double scale)
{
    HelpArtwork artwork;
    artwork.windowIcon.addFile(QStringLiteral(":/help/images/help16.png"), QSize(16, 16));
    artwork.windowIcon.addFile(QStringLiteral(":/help/images/help32.png"), QSize(32, 32));
    artwork.back = toolkit::artworkPixmap(QStringLiteral(":/help/images/back.png"), scale);
    artwork.forward = toolkit::artworkPixmap(QStringLiteral(":/help/images/forward.png"), scale);
    artwork.home = toolkit::artworkPixmap(QStringLiteral(":/help/images/home.png"), scale);
    return artwork;
}

} // namespace

const HelpArtwork& helpArtwork(double screenScale)
{
    return toolkit::artworkForScale(screenScale, makeArtwork);
}

} // namespace help
