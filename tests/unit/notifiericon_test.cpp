#include "clock/facelayout.h"
#include "clock/hosts/notifiericon.h"

#include "skin/skinfiles.h"
#include "toolkit/picturebox.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

const mdlClock::FaceDesign kDesign { QSize(58, 28), QPoint(6, 8) };

toolkit::PictureBox& builtInStyle()
{
    static toolkit::PictureBox style;
    static const bool made = [] {
        style.setPicture(skin::builtInFacePicture());
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        style.setFont(font);
        style.setForeColor(Qt::white);
        return true;
    }();
    (void)made;
    return style;
}

// Light pixels: the white text over the blue picture.
int textPixels(const QImage& image, int fromRow, int toRow)
{
    int count = 0;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.red() > 150 && pixel.green() > 170 ? 1 : 0;
        }
    }
    return count;
}

TEST(NotifierIcon, EverySizeIsTheSquareFaceHoursOverMinutesOverThePicture)
{
    const QIcon icon = mdlClock::drawNotifierIcon(builtInStyle(), kDesign, QStringLiteral("10:02"));
    ASSERT_EQ(icon.availableSizes().size(), qsizetype(mdlClock::kNotifierIconSizes.size()));
    for (const int side : mdlClock::kNotifierIconSizes) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(side, side));
        // The stretched picture covers the whole icon: nothing of it is transparent.
        EXPECT_TRUE(image.allGray() == false);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << side << " at " << x << "," << y;
        }
        EXPECT_GT(textPixels(image, 0, side / 2), 0) << side << ": no hours";
        EXPECT_GT(textPixels(image, side / 2, side), 0) << side << ": no minutes";
    }
}

TEST(NotifierIcon, AnotherTimeIsAnotherIcon)
{
    const QIcon before = mdlClock::drawNotifierIcon(builtInStyle(), kDesign, QStringLiteral("10:02"));
    const QIcon after = mdlClock::drawNotifierIcon(builtInStyle(), kDesign, QStringLiteral("10:03"));
    for (const int side : mdlClock::kNotifierIconSizes)
        EXPECT_NE(before.pixmap(QSize(side, side)).toImage(), after.pixmap(QSize(side, side)).toImage()) << side;
}

} // namespace
