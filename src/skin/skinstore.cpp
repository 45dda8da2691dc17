#include "skin/skinstore.h"

#include "skin/skinfiles.h"
#include "toolkit/ansicodepage.h"
#include "toolkit/apppath.h"
#include "toolkit/failure.h"
#include "toolkit/picturebox.h"

SkinFont gSkinFont;

namespace mdlClock {

void LoadSkin(const QString& appDir, toolkit::PictureBox& face)
{
    // Every text of the program's files is in this code page; without it nothing can be read
    // or saved as it is, so the start-up stops here.
    if (const toolkit::AnsiCodePage& codePage = toolkit::AnsiCodePage::system(); !codePage.available())
        throw toolkit::AppError(toolkit::Failure::NoCodePage, codePage.name());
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
