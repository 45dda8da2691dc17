#include "skin/skinfiles.h"

#include "toolkit/failure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

using toolkit::AppError;
using toolkit::Failure;

namespace skin {
namespace {

// Called right after the failing operation: the system's error number tells a full disk or a
// refused write (a read-only file system too) where Qt's error kind does not.
Failure failureOf(const QFileDevice& file, const QString& path)
{
    const int systemError = errno;
    if (!QFileInfo(path).absoluteDir().exists())
        return Failure::PathNotFound;
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return Failure::DiskFull;
    case QFileDevice::PermissionsError:
        return Failure::PermissionDenied;
    default:
        break;
    }
    if (systemError == ENOSPC)
        return Failure::DiskFull;
    if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
        return Failure::PermissionDenied;
    if (file.error() == QFileDevice::WriteError || file.error() == QFileDevice::ReadError)
        return Failure::DeviceIo;
    return Failure::FileAccess;
}

// Only a regular file, or a link to one, is opened: opening a named pipe blocks until a
// writer comes, and a device may never end.
void requireRegularFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw AppError(Failure::FileAccess, path);
}

// Writes the whole content through a temporary file and a rename, keeping the old file's
// permissions; a crash at any point leaves the old file or the new one, never a torn one.
void replaceFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(failureOf(file, path), path);
    // The flush comes before commit(), which renames the temporary file even when writing out
    // its buffer failed (a full disk), replacing the file with a cut one.
    if (file.write(content) != content.size() || !file.flush()) {
        const Failure failure = failureOf(file, path);
        file.cancelWriting();
        throw AppError(failure, path);
    }
    if (!file.commit())
        throw AppError(failureOf(file, path), path);
}

} // namespace

SkinFont readRecordFile(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw AppError(failureOf(file, path), path);
        file.close();
        return decodeRecord({});
    }
    requireRegularFile(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(failureOf(file, path), path);
    const QByteArray bytes = file.read(kRecordSize);
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        throw AppError(Failure::DeviceIo, path);
    return decodeRecord(bytes);
}

void writeRecordFile(const QString& path, const SkinFont& record)
{
    QByteArray content;
    if (QFile existing(path); existing.exists()) {
        requireRegularFile(path);
        if (!existing.open(QIODevice::ReadOnly))
            throw AppError(failureOf(existing, path), path);
        content = existing.readAll();
        if (existing.error() != QFileDevice::NoError)
            throw AppError(Failure::DeviceIo, path);
    }
    const QByteArray bytes = encodeRecord(record);
    if (content.size() < kRecordSize)
        content.resize(kRecordSize);
    std::memcpy(content.data(), bytes.constData(), kRecordSize);
    replaceFile(path, content);
}

QImage readPictureFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw AppError(QFileInfo(path).absoluteDir().exists() ? Failure::FileNotFound : Failure::PathNotFound, path);
    requireRegularFile(path);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::FileNotFoundError || reader.error() == QImageReader::DeviceError)
            throw AppError(Failure::FileAccess, path);
        throw AppError(Failure::InvalidPicture, path);
    }
    return picture;
}

void writePictureFile(const QString& path, const QImage& picture)
{
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    // Opaque RGB, so that the BMP writer stores 24 bits per pixel.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        throw AppError(Failure::InvalidPicture, path);
    replaceFile(path, content);
}

void removeUnfinishedSaves(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // A replacement is written as "<name>.XXXXXX" in the same folder before it is renamed.
    QStringList patterns;
    for (const QString& path : paths)
        patterns << QFileInfo(path).fileName() + QStringLiteral(".??????");
    QDir folder = QFileInfo(paths.first()).absoluteDir();
    for (const QString& leftover : folder.entryList(patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        folder.remove(leftover);
}

QImage builtInFacePicture()
{
    static const QImage picture(QStringLiteral(":/skin/images/face.bmp"), "BMP");
    return picture;
}

} // namespace skin
