#pragma once

#include "skin/skinfont.h"

#include <QImage>
#include <QString>

// The two skin files. Every function opens, uses and closes its file; failures throw
// toolkit::AppError naming the file.
namespace skin {

// Record 1 of the record file. A missing file is created empty first; a short one reads as
// zeros for the bytes it lacks.
SkinFont readRecordFile(const QString& path);

// Writes the record as bytes 0 to 29, keeping every byte after them. The file is replaced as
// a whole, so it holds either the old or the new content at any moment.
void writeRecordFile(const QString& path, const SkinFont& record);

// Loads a picture, recognising its format from the content whatever the file is called.
QImage readPictureFile(const QString& path);

// Saves the picture as a 24-bit BMP, replacing the file as a whole.
void writePictureFile(const QString& path, const QImage& picture);

// Removes what saves cut short by a crash left beside the files (each folder listed once): the
// replacements they were writing, never the files themselves.
void removeUnfinishedSaves(const QStringList& paths);

// The built-in 38 x 17 face picture.
QImage builtInFacePicture();

} // namespace skin
