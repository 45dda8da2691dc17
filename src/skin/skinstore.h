#pragma once

#include "skin/skinfont.h"

#include <QString>

namespace toolkit {
class PictureBox;
}

// The one style record of the process. LoadSkin fills it, the style editor's commit alone
// writes it afterwards.
extern SkinFont gSkinFont;

namespace mdlClock {

// Reads the record file into gSkinFont and the picture file onto the face.
void LoadSkin(const QString& appDir, toolkit::PictureBox& face);

// Writes gSkinFont as the record file, then the face's picture as the picture file.
void SaveSkin(const QString& appDir, const toolkit::PictureBox& face);

} // namespace mdlClock
