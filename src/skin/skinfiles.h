#pragma once

#include "skin/skinfont.h"

#include <QImage>
#include <QString>

// The two skin files. Every function opens, uses and closes its file; failures throw
// toolkit::AppError naming the file.
namespace skin {

// The longest record file the program takes: the record and at most 64 KB after it, which
// every save keeps. A longer one is refused, neither read nor rewritten.
inline constexpr qsizetype kRecordFileLimit = kRecordSize + 64 * 1024;

// The most memory a face picture may take decoded. A photograph of 24 megapixels fits; the face
// shows only the corner its window covers, so a larger picture is refused rather than held.
inline constexpr int kPictureMemoryLimitMB = 128;

// Record 1 of the record file. A missing file is created empty first; a short one reads as
// zeros for the bytes it lacks. Only a regular file is read.
SkinFont readRecordFile(const QString& path);

// Writes the record as bytes 0 to 29, keeping every byte after them. The file is replaced as
// a whole, so it holds either the old or the new content at any moment.
void writeRecordFile(const QString& path, const SkinFont& record);

// Loads a picture from a regular file, recognising its format from the content whatever the
// file is called. One that would take more than the limit decoded is refused by its size.
QImage readPictureFile(const QString& path);

// Saves the picture as a 24-bit BMP, replacing the file as a whole.
void writePictureFile(const QString& path, const QImage& picture);

// Removes what saves cut short by a crash left beside the files (each folder listed once): the
// replacements they were writing, never the files themselves.
void removeUnfinishedSaves(const QStringList& paths);

// The built-in 38 x 17 face picture.
QImage builtInFacePicture();

} // namespace skin
