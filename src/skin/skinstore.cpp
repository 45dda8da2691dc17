#include "skin/skinstore.h"

#include "skin/skinfiles.h"
#include "toolkit/apppath.h"
#include "toolkit/picturebox.h"

SkinFont gSkinFont;

namespace mdlClock {

void LoadSkin(const QString& appDir, toolkit::PictureBox& face)
{
    // Only one clock runs per application directory, so no save of ours is under way.
    skin::removeUnfinishedSaves({ toolkit::appPath(appDir, toolkit::kSkinFontFile),
        toolkit::appPath(appDir, toolkit::kSkinPictureFile) });
    gSkinFont = skin::readRecordFile(toolkit::appPath(appDir, toolkit::kSkinFontFile));
    face.setPicture(skin::readPictureFile(toolkit::appPath(appDir, toolkit::kSkinPictureFile)));
}

void SaveSkin(const QString& appDir, const toolkit::PictureBox& face)
{
    skin::writeRecordFile(toolkit::appPath(appDir, toolkit::kSkinFontFile), gSkinFont);
    skin::writePictureFile(toolkit::appPath(appDir, toolkit::kSkinPictureFile), face.picture());
}

} // namespace mdlClock
