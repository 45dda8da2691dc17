#pragma once

#include <QIcon>
#include <QPixmap>

namespace help {

// The help window's own icon and pictures.
struct HelpArtwork {
    QIcon windowIcon; // 16 x 16 and 32 x 32
    QPixmap back;
    QPixmap forward;
    QPixmap home;
};

// The artwork of the set for a screen of this scale (toolkit::artworkScale), each set made
// once per process and shared by every opening of the help.
const HelpArtwork& helpArtwork(double screenScale);

} // namespace help
