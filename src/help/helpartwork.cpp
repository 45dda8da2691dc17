#include "help/helpartwork.h"

#include "toolkit/applicationonce.h"

namespace help {

namespace {

HelpArtwork makeArtwork()
{
    HelpArtwork artwork;
    artwork.windowIcon.addFile(QStringLiteral(":/help/images/help16.png"), QSize(16, 16));
    artwork.windowIcon.addFile(QStringLiteral(":/help/images/help32.png"), QSize(32, 32));
    artwork.back = QPixmap(QStringLiteral(":/help/images/back.png"));
    artwork.forward = QPixmap(QStringLiteral(":/help/images/forward.png"));
    artwork.home = QPixmap(QStringLiteral(":/help/images/home.png"));
    return artwork;
}

} // namespace

const HelpArtwork& helpArtwork()
{
    return toolkit::madeOncePerApplication(makeArtwork);
}

} // namespace help
