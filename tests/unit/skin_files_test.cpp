#include "skin/skinfiles.h"
#include "skin/skinstore.h"
#include "toolkit/failure.h"
#include "toolkit/picturebox.h"

#include "testappdir.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

const QString kRecord = QStringLiteral("Data/Skinfont.dat");
const QString kPicture = QStringLiteral("Data/Skinpic.pic");

SkinFont arial()
{
    SkinFont record;
    record.setName(QStringLiteral("Arial"));
    record.Size = 9;
    record.Color = 0x00FFFFFF;
    record.Italic = -1;
    return record;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

toolkit::Failure failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const toolkit::AppError& error) {
        return error.failure();
    }
    ADD_FAILURE() << "no failure";
    return toolkit::Failure::DeviceIo;
}

TEST(SkinFiles, MissingRecordFileIsCreatedEmptyAndReadsAsZeros)
{
    TestAppDir dir;
    const SkinFont record = skin::readRecordFile(dir.file(kRecord));
    EXPECT_TRUE(dir.exists(kRecord));
    EXPECT_EQ(dir.read(kRecord).size(), 0);
    EXPECT_EQ(record.Size, 0);
}

TEST(SkinFiles, MissingOrEmptyRecordFileIsExactlyThirtyBytesAfterASave)
{
    TestAppDir dir;
    skin::writeRecordFile(dir.file(kRecord), arial());
    EXPECT_EQ(dir.read(kRecord), skin::encodeRecord(arial()));

    dir.write(kRecord, {});
    skin::writeRecordFile(dir.file(kRecord), arial());
    EXPECT_EQ(dir.read(kRecord).size(), 30);
}

TEST(SkinFiles, BytesFromOffsetThirtyOnSurviveEverySave)
{
    TestAppDir dir;
    const QByteArray tail = QByteArray("second record?") + QByteArray(100, '\xAB');
    dir.write(kRecord, QByteArray(30, 'x') + tail);
    SkinFont record = arial();
    for (std::int16_t size : { 10, 11, 12 }) {
        record.Size = size;
        skin::writeRecordFile(dir.file(kRecord), record);
    }
    const QByteArray bytes = dir.read(kRecord);
    EXPECT_EQ(bytes.mid(30), tail);
    EXPECT_EQ(skin::readRecordFile(dir.file(kRecord)), record);
}

TEST(SkinFiles, SaveKeepsTheRecordFilePermissions)
{
    TestAppDir dir;
    dir.write(kRecord, skin::encodeRecord(arial()));
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(dir.file(kRecord), permissions);
    skin::writeRecordFile(dir.file(kRecord), arial());
    const auto ownerGroupOther = QFileDevice::Permissions(0x7077);
    EXPECT_EQ(QFile::permissions(dir.file(kRecord)) & ownerGroupOther, permissions);
}

TEST(SkinFiles, MissingDataDirectoryIsPathNotFound)
{
    TestAppDir dir;
    QDir(dir.file(QStringLiteral("Data"))).removeRecursively();
    EXPECT_EQ(failureOf([&] { skin::readRecordFile(dir.file(kRecord)); }), toolkit::Failure::PathNotFound);
    EXPECT_EQ(failureOf([&] { skin::readPictureFile(dir.file(kPicture)); }), toolkit::Failure::PathNotFound);
    EXPECT_EQ(failureOf([&] { skin::writeRecordFile(dir.file(kRecord), arial()); }), toolkit::Failure::PathNotFound);
}

TEST(SkinFiles, PictureIsRecognisedByContentWhateverItsName)
{
    TestAppDir dir;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 30));
    dir.write(kPicture, pngOf(picture));
    const QImage loaded = skin::readPictureFile(dir.file(kPicture));
    EXPECT_EQ(loaded.size(), QSize(40, 20));
    EXPECT_EQ(loaded.pixelColor(5, 5), QColor(200, 10, 30));
}

TEST(SkinFiles, MissingOrUnrecognisedPictureFails)
{
    TestAppDir dir;
    EXPECT_EQ(failureOf([&] { skin::readPictureFile(dir.file(kPicture)); }), toolkit::Failure::FileNotFound);
    dir.write(kPicture, QByteArray("this is no picture at all"));
    EXPECT_EQ(failureOf([&] { skin::readPictureFile(dir.file(kPicture)); }), toolkit::Failure::InvalidPicture);
    dir.write(kPicture, pngOf(QImage(30, 30, QImage::Format_RGB32)).left(40));
    EXPECT_EQ(failureOf([&] { skin::readPictureFile(dir.file(kPicture)); }), toolkit::Failure::InvalidPicture);
}

TEST(SkinFiles, BuiltInPictureIsThe38By17BlueFace)
{
    QFile resource(QStringLiteral(":/skin/images/face.bmp"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(resource.size(), 2026);
    const QImage picture = skin::builtInFacePicture();
    EXPECT_EQ(picture.size(), QSize(38, 17));
    const QColor top = picture.pixelColor(19, 0);
    EXPECT_LT(top.red(), 60);
    EXPECT_GT(top.blue(), 200);
}

TEST(SkinFiles, SavedPictureIsA24BitBmp)
{
    TestAppDir dir;
    skin::writePictureFile(dir.file(kPicture), skin::builtInFacePicture());
    const QByteArray bytes = dir.read(kPicture);
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<int>(bytes[28]), 24); // bits per pixel
    EXPECT_EQ(skin::readPictureFile(dir.file(kPicture)).size(), QSize(38, 17));
    EXPECT_EQ(skin::readPictureFile(dir.file(kPicture)).pixelColor(3, 3), skin::builtInFacePicture().pixelColor(3, 3));
}

TEST(SkinStore, LoadFillsTheRecordAndTheFaceSaveWritesRecordThenPicture)
{
    TestAppDir dir;
    dir.write(kRecord, skin::encodeRecord(arial()));
    QImage custom(50, 12, QImage::Format_RGB32);
    custom.fill(Qt::green);
    dir.write(kPicture, pngOf(custom));

    toolkit::PictureBox face;
    face.setAutoSize(true);
    mdlClock::LoadSkin(dir.path(), face);
    EXPECT_EQ(gSkinFont, arial());
    EXPECT_EQ(face.size(), QSize(50, 12));

    gSkinFont.Size = 14;
    face.setPicture(skin::builtInFacePicture());
    mdlClock::SaveSkin(dir.path(), face);
    EXPECT_EQ(skin::readRecordFile(dir.file(kRecord)).Size, 14);
    EXPECT_EQ(dir.read(kPicture).left(2), QByteArray("BM"));
    EXPECT_EQ(QImageReader(dir.file(kPicture)).size(), QSize(38, 17));
}

TEST(SkinStore, LoadRemovesWhatAnInterruptedSaveLeftAndNothingElse)
{
    TestAppDir dir;
    dir.write(kRecord, skin::encodeRecord(arial()));
    skin::writePictureFile(dir.file(kPicture), skin::builtInFacePicture());
    for (const QString& name : { QStringLiteral("Data/Skinfont.dat.a1B2c3"), QStringLiteral("Data/Skinpic.pic.Zz9yX8") })
        dir.write(name, QByteArray("half a save"));
    for (const QString& name : { QStringLiteral("Data/Skinpic.pic.bak"), QStringLiteral("Data/Skinfont.dat.1234567"), QStringLiteral("Data/Other.txt.abcdef") })
        dir.write(name, QByteArray("the user's"));

    toolkit::PictureBox face;
    mdlClock::LoadSkin(dir.path(), face);
    EXPECT_FALSE(dir.exists(QStringLiteral("Data/Skinfont.dat.a1B2c3")));
    EXPECT_FALSE(dir.exists(QStringLiteral("Data/Skinpic.pic.Zz9yX8")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Data/Skinpic.pic.bak")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Data/Skinfont.dat.1234567")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Data/Other.txt.abcdef")));
    EXPECT_EQ(gSkinFont, arial());
}

TEST(SkinStore, MissingPictureStopsTheLoadWithoutFallback)
{
    TestAppDir dir;
    dir.write(kRecord, skin::encodeRecord(arial()));
    toolkit::PictureBox face;
    EXPECT_EQ(failureOf([&] { mdlClock::LoadSkin(dir.path(), face); }), toolkit::Failure::FileNotFound);
    EXPECT_TRUE(face.picture().isNull());
}

} // namespace
