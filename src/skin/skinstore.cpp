#include "skin/skinstore.h"

#include "skin/skinfiles.h"
#include "toolkit/apppath.h"
#include "toolkit/picturebox.h"

SkinFont gSkinFont;

namespace mdlClock {

void LoadSkin(const QString& appDir, toolkit::PictureBox& face)
{
    // Removes only what a save of ours left behind; a save that another clock on this folder
    // has under way (one per display session may run) holds its file and is left alone.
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
