#include "skin/skinfiles.h"

#include "platform/openfile.h"
#include "platform/replacefile.h"
#include "toolkit/boundedimage.h"
#include "toolkit/failure.h"
#include "toolkit/nativepath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <new>

using toolkit::AppError;
using toolkit::Failure;
using toolkit::nativePath;

namespace skin {
namespace {

// A save writes its new content as "<name>.trayface-save-<tag>" beside the file and renames
// it into place. No other program makes names of that shape, so the start-up's clean-up
// removes only those, and the user's own copies beside the files stay.
const QString kReplacementInfix = QStringLiteral(".trayface-save-");
constexpr qsizetype kReplacementTagLength = 8;
constexpr char kTagCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A save through a link replaces the file the link names, as far as the links go, and keeps
// the link.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

QString replacementPath(const QString& target)
{
    QString tag(kReplacementTagLength, Qt::Uninitialized);
    for (QChar& c : tag)
        c = QLatin1Char(kTagCharacters[QRandomGenerator::global()->bounded(int(sizeof kTagCharacters - 1))]);
    return target + kReplacementInfix + tag;
}

bool isReplacementOf(const QString& entry, const QString& fileName)
{
    const QString prefix = fileName + kReplacementInfix;
    if (entry.size() != prefix.size() + kReplacementTagLength || !entry.startsWith(prefix))
        return false;
    return std::all_of(entry.cbegin() + prefix.size(), entry.cend(), [](QChar c) {
        return c.unicode() < 128 && std::strchr(kTagCharacters, char(c.unicode())) != nullptr;
    });
}

// The cause the system gave for the call that failed.
Failure failureOf(platform::FileError error, const QString& path)
{
    switch (error) {
    case platform::FileError::NotFound:
        return QFileInfo(path).absoluteDir().exists() ? Failure::FileNotFound : Failure::PathNotFound;
    case platform::FileError::AccessDenied:
        return Failure::PermissionDenied;
    case platform::FileError::DiskFull:
        return Failure::DiskFull;
    case platform::FileError::Io:
        return Failure::DeviceIo;
    case platform::FileError::TooLarge:
        return Failure::BadRecordLength;
    case platform::FileError::NotRegular:
    case platform::FileError::None:
    case platform::FileError::Exists:
    case platform::FileError::Other:
        break;
    }
    return Failure::FileAccess;
}

// Opens through the platform layer, so that a failure names the cause the system gave for the
// open itself: Qt's own error kinds tell neither a full disk nor a read-only medium, and
// errno, read later, may come from another call (and is never set by an open on Windows).
void openFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    const platform::OpenedFile opened = (mode & QIODevice::WriteOnly) ? platform::createNew(nativePath(path))
                                                                      : platform::openForReading(nativePath(path));
    if (opened.error != platform::FileError::None)
        throw AppError(failureOf(opened.error, path), path);
    if (!file.open(opened.descriptor, mode, QFileDevice::AutoCloseHandle)) {
        platform::closeDescriptor(opened.descriptor);
        throw AppError(Failure::FileAccess, path);
    }
}

// Writes the whole content to a replacement, puts it on the disk and renames it over the file;
// a crash at any point leaves the old file or the new one, never a torn one.
void replaceFile(const QString& path, const QByteArray& content)
{
    const QString target = finalPath(path);
    // Through a link only into a regular file of the user's own: the commit fails otherwise.
    if (QFileInfo(path).isSymLink() && !platform::mayReplaceThroughLink(nativePath(target)))
        throw AppError(Failure::PermissionDenied, path);
    // A file the user made read-only is refused, although the rename could replace it.
    if (const QFileInfo existing(target); existing.exists() && !existing.isWritable())
        throw AppError(Failure::PermissionDenied, path);
    platform::CreatedReplacement created;
    // A name that is taken is tried again under another tag.
    for (int attempt = 0; attempt < 8; ++attempt) {
        created = platform::createReplacement(nativePath(replacementPath(target)), nativePath(target));
        if (created.error != platform::FileError::Exists)
            break;
    }
    if (!created.file)
        throw AppError(failureOf(created.error, target), path);
    platform::FileError error = created.file->write({ content.constData(), std::size_t(content.size()) });
    if (error == platform::FileError::None)
        error = created.file->commit();
    if (error != platform::FileError::None)
        throw AppError(failureOf(error, target), path);
}

// An allocation that fails while a file is read or written ends in the file's error box, as
// any other failure of it does, never in an abort.
template <typename Action>
auto reportingMemoryFailures(const QString& path, Action action) -> decltype(action())
{
    try {
        return action();
    } catch (const std::bad_alloc&) {
        throw AppError(Failure::OutOfMemory, path);
    }
}

// The record and what follows it, which a save keeps; a longer file is refused unread.
QByteArray readRecordBytes(const QString& path)
{
    const platform::FileContent read = platform::readWholeFile(nativePath(path), std::size_t(kRecordFileLimit));
    if (read.error == platform::FileError::TooLarge)
        throw AppError(Failure::BadRecordLength, path,
            QStringLiteral("Файл длиннее %1 байт: запись занимает %2 байт, после неё хранится не больше %3 байт.")
                .arg(kRecordFileLimit)
                .arg(kRecordSize)
                .arg(kRecordFileLimit - kRecordSize));
    if (read.error != platform::FileError::None)
        throw AppError(failureOf(read.error, path), path);
    return QByteArray(read.bytes.data(), qsizetype(read.bytes.size()));
}

// What the decoded picture would take in memory, from its header alone: its size and the pixel
// format the reader gives it (32 bits a pixel where the reader does not say).
struct PictureHeader {
    QSize size;
    QImage::Format format = QImage::Format_Invalid;

    qint64 decodedBytes() const { return toolkit::decodedBytes(size, format); }
};

constexpr qint64 kMegabyte = 1024 * 1024;

QString tooLargeDetail(const PictureHeader& header)
{
    return QStringLiteral("Изображение %1 × %2 точек слишком велико: в памяти оно заняло бы %3 МБ, допустимо не больше %4 МБ.")
        .arg(header.size.width())
        .arg(header.size.height())
        .arg((header.decodedBytes() + kMegabyte - 1) / kMegabyte)
        .arg(kPictureMemoryLimitMB);
}

} // namespace

SkinFont readRecordFile(const QString& path)
{
    return reportingMemoryFailures(path, [&] {
        if (!QFile::exists(path)) {
            QFile file;
            openFile(file, path, QIODevice::WriteOnly);
            return decodeRecord({});
        }
        return decodeRecord(readRecordBytes(path));
    });
}

void writeRecordFile(const QString& path, const SkinFont& record)
{
    reportingMemoryFailures(path, [&] {
        QByteArray content = QFile::exists(path) ? readRecordBytes(path) : QByteArray();
        const QByteArray bytes = encodeRecord(record);
        if (content.size() < kRecordSize)
            content.resize(kRecordSize);
        std::memcpy(content.data(), bytes.constData(), kRecordSize);
        replaceFile(path, content);
    });
}

QImage readPictureFile(const QString& path)
{
    return reportingMemoryFailures(path, [&] {
        QFile file;
        openFile(file, path, QIODevice::ReadOnly);
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        // A picture too large to hold is told by its header, before any of it is decoded.
        const PictureHeader header { reader.size(), reader.imageFormat() };
        if (header.size.isValid() && header.decodedBytes() > kPictureMemoryLimitMB * kMegabyte)
            throw AppError(Failure::OutOfMemory, path, tooLargeDetail(header));
        // No larger decoded than its header said: a header can understate what its data makes.
        QImage picture = toolkit::readBoundedImage(reader, kPictureMemoryLimitMB * kMegabyte);
        if (picture.isNull()) {
            if (reader.error() == QImageReader::DeviceError)
                throw AppError(Failure::DeviceIo, path);
            // A decoder that found no room for the picture says no more than of a damaged one;
            // when a picture of its size cannot even be made, memory was the cause.
            if (header.size.isValid() && QImage(header.size, QImage::Format_ARGB32).isNull())
                throw AppError(Failure::OutOfMemory, path);
            throw AppError(Failure::InvalidPicture, path);
        }
        return picture;
    });
}

void writePictureFile(const QString& path, const QImage& picture)
{
    reportingMemoryFailures(path, [&] {
        QByteArray content;
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        // Opaque RGB, so that the BMP writer stores 24 bits per pixel.
        if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
            throw AppError(Failure::InvalidPicture, path);
        replaceFile(path, content);
    });
}

void removeUnfinishedSaves(const QStringList& paths)
{
    // The files' folders, each listed once, with the names whose replacements lie in it.
    QMap<QString, QStringList> namesByFolder;
    for (const QString& path : paths) {
        const QFileInfo target(finalPath(path));
        namesByFolder[target.absolutePath()] << target.fileName();
    }
    for (auto folder = namesByFolder.cbegin(); folder != namesByFolder.cend(); ++folder) {
        QStringList patterns;
        for (const QString& name : folder.value())
            patterns << name + kReplacementInfix + QLatin1Char('*');
        const QDir dir(folder.key());
        for (const QString& entry : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            const bool ours = std::any_of(folder.value().cbegin(), folder.value().cend(),
                [&](const QString& name) { return isReplacementOf(entry, name); });
            // A replacement that another clock is writing right now is held, and stays.
            if (ours)
                platform::removeAbandonedReplacement(nativePath(dir.filePath(entry)));
        }
    }
}

QImage builtInFacePicture()
{
    static const QImage picture(QStringLiteral(":/skin/images/face.bmp"), "BMP");
    return picture;
}

} // namespace skin
