#include "skin/skinfiles.h"

#include "platform/openfile.h"
#include "platform/replacefile.h"
#include "toolkit/failure.h"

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

using toolkit::AppError;
using toolkit::Failure;

namespace skin {
namespace {

// Only a regular file, or a link to one, is opened: opening a named pipe blocks until a
// writer comes, and a device may never end.
void requireRegularFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw AppError(Failure::FileAccess, path);
}

// A save writes its new content as "<name>.trayface-save-<tag>" beside the file and renames
// it into place. No other program makes names of that shape, so the start-up's clean-up
// removes only those, and the user's own copies beside the files stay.
const QString kReplacementInfix = QStringLiteral(".trayface-save-");
constexpr qsizetype kReplacementTagLength = 8;
constexpr char kTagCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

platform::NativePath nativePath(const QString& path)
{
#ifdef _WIN32
    return QDir::toNativeSeparators(path).toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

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

} // namespace

SkinFont readRecordFile(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        openFile(file, path, QIODevice::WriteOnly);
        file.close();
        return decodeRecord({});
    }
    requireRegularFile(path);
    openFile(file, path, QIODevice::ReadOnly);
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
        openFile(existing, path, QIODevice::ReadOnly);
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
        throw AppError(failureOf(platform::FileError::NotFound, path), path);
    requireRegularFile(path);
    QFile file;
    openFile(file, path, QIODevice::ReadOnly);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::DeviceError)
            throw AppError(Failure::DeviceIo, path);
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
