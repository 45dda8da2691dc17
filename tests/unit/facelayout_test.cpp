#include "clock/docksize.h"
#include "clock/facelayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every character 0.75 of the point size wide, a line 1.6 of it high (about Arial's at 96 dpi).
QSize fakeMeasure(const QString& text, double pointSize)
{
    return { int(std::ceil(text.size() * pointSize * 0.75)), int(std::ceil(pointSize * 1.6)) };
}

// A measure under which every text fits: the style's size, scaled, is printed as it is.
QSize tinyMeasure(const QString&, double)
{
    return { 1, 1 };
}

const mdlClock::FaceDesign kDesign { { 58, 28 }, { 6, 8 } };
const QSize kPicture(38, 17);

// The window a clock of clockWidth x clockHeight device pixels gives at a scale, in logical
// pixels: the docking's own arithmetic.
QSize slotOverClock(int clockWidth, int clockHeight, double scale)
{
    const mdlClock::DockSize size = mdlClock::dockSize({ 0, 0, clockWidth, clockHeight }, scale);
    return { mdlClock::logicalExtentWithin(size.width, scale), mdlClock::logicalExtentWithin(size.height, scale) };
}

TEST(FaceLayout, TheDesignIsScaledByTheLargestFactorThatFitsTheSlotAndCentred)
{
    struct Case {
        const char* what;
        QSize slot;
        QSize picture;
        QRect box;    // the picture box, in the window
        double scale; // by which the design and the style's size are scaled
    };
    const Case cases[] = {
        // The design's own slot at every scale: nothing changes.
        { "a 60 x 30 clock at 100 %", slotOverClock(60, 30, 1), kPicture, { 6, 8, 38, 17 }, 1 },
        { "a 90 x 45 clock at 150 %", slotOverClock(90, 45, 1.5), kPicture, { 6, 8, 38, 17 }, 1 },
        { "a 120 x 60 clock at 200 %", slotOverClock(120, 60, 2), kPicture, { 6, 8, 38, 17 }, 1 },
        // Windows 11's clock on a 48-pixel bar: 84 x 44, as wide as the design scaled by 84/58.
        { "Windows 11, 88 x 48 at 100 %", slotOverClock(88, 48, 1), kPicture, { 9, 13, 55, 24 }, 84.0 / 58 },
        { "Windows 11, 88 x 32: the small taskbar", slotOverClock(88, 32, 1), kPicture, { 18, 8, 39, 17 }, 29.0 / 28 },
        { "the small taskbar at 150 %, 132 x 48", slotOverClock(132, 48, 1.5), kPicture, { 18, 8, 39, 17 },
            29.0 / 28 },
        // MATE's clock is wide and low: the design as high as the clock, in its middle.
        { "MATE's 118 x 23", { 118, 23 }, kPicture, { 40, 7, 31, 13 }, 23.0 / 28 },
        { "a low slot, trayer at 200 %", { 58, 14 }, kPicture, { 18, 4, 19, 8 }, 0.5 },
        // A picture larger than the design is cut by the window's edge, then scaled with it.
        { "a 100 x 40 picture at 100 %", { 58, 28 }, { 100, 40 }, { 6, 8, 52, 20 }, 1 },
        { "a 100 x 40 picture on Windows 11", { 84, 44 }, { 100, 40 }, { 9, 13, 75, 28 }, 84.0 / 58 },
        { "a 20 x 10 picture on Windows 11", { 84, 44 }, { 20, 10 }, { 9, 13, 28, 14 }, 84.0 / 58 },
    };
    for (const Case& c : cases) {
        const mdlClock::FaceLayout layout
            = mdlClock::layOutFace(c.slot, kDesign, c.picture, QStringLiteral("10:02"), 9, tinyMeasure);
        EXPECT_EQ(layout.picture, c.box) << c.what;
        EXPECT_DOUBLE_EQ(layout.pictureScale, c.scale) << c.what;
        EXPECT_FALSE(layout.stretched) << c.what;
        EXPECT_EQ(layout.lines, QStringList { QStringLiteral("10:02") }) << c.what;
        EXPECT_DOUBLE_EQ(layout.pointSize, 9 * c.scale) << c.what;
        // The design scaled lies inside the slot, touching it on two sides.
        const double width = kDesign.window.width() * c.scale;
        const double height = kDesign.window.height() * c.scale;
        EXPECT_LE(width, c.slot.width() + 1e-9) << c.what;
        EXPECT_LE(height, c.slot.height() + 1e-9) << c.what;
        EXPECT_TRUE(std::abs(width - c.slot.width()) < 1e-9 || std::abs(height - c.slot.height()) < 1e-9) << c.what;
    }
}

TEST(FaceLayout, AtTheDesignSizeThePictureKeepsItsPlaceAndTheTextItsSize)
{
    const mdlClock::FaceLayout layout
        = mdlClock::layOutFace({ 58, 28 }, kDesign, kPicture, QStringLiteral("10:02"), 9, fakeMeasure);
    EXPECT_EQ(layout, (mdlClock::FaceLayout { QRect(kDesign.place, kPicture), 1, false, { QStringLiteral("10:02") }, 9 }));
    // Nothing docked yet: a window without height keeps the design too.
    EXPECT_EQ(mdlClock::layOutFace({ 2, 0 }, kDesign, kPicture, QStringLiteral("10:02"), 9, fakeMeasure), layout);
}

TEST(FaceLayout, OverThePictureTheStylesSizeStaysUnlessTheTextMustFit)
{
    struct Case {
        const char* what;
        QSize slot;
        const char* text;
        double style;
    };
    const Case cases[] = {
        { "a 14-point style at the design's size", { 58, 28 }, "10:02", 14 },
        { "a 20-point style on Windows 11", { 84, 44 }, "10:02", 20 },
        { "a 12-hour evening time", { 84, 44 }, "8:47 PM", 9 },
        { "seconds kept by the locale", { 58, 28 }, "19.05.07", 9 },
        { "MATE's clock at 11 points", { 118, 23 }, "08:35", 11 },
        { "100 points", { 118, 23 }, "08:35", 100 },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const mdlClock::FaceLayout layout = mdlClock::layOutFace(c.slot, kDesign, kPicture, text, c.style, fakeMeasure);
        const double scaled = c.style * layout.pictureScale;
        EXPECT_LT(layout.pointSize, scaled) << c.what;
        EXPECT_LE(fakeMeasure(text, layout.pointSize).width(), layout.picture.width()) << c.what;
        EXPECT_GT(fakeMeasure(text, layout.pointSize + 0.5).width(), layout.picture.width())
            << c.what << ": the largest size that fits";
    }
    // A style that fits keeps its size: the design's 9 points over the design's picture.
    EXPECT_EQ(mdlClock::layOutFace({ 58, 28 }, kDesign, kPicture, QStringLiteral("10:02"), 9, fakeMeasure).pointSize, 9);
}

TEST(FaceLayout, InASmallerSlotThePictureFillsItAndTheTimeIsFittedInside)
{
    struct Case {
        const char* what;
        QSize slot;
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        { "tint2 and xfce4-panel, 22 x 22: hours over minutes", { 22, 22 }, "10:02", { "10", "02" } },
        { "lxpanel, 24 x 24", { 24, 24 }, "9:05", { "9", "05" } },
        { "xfce4-panel with square icons, 28 x 28", { 28, 28 }, "23:59", { "23", "59" } },
        { "a 12-hour time", { 28, 28 }, "8:47 PM", { "8", "47 PM" } },
        { "seconds in a square slot", { 22, 22 }, "9.05.07", { "9", "05.07" } },
        { "a word between the hours and the minutes", { 22, 22 }, "9時05分", { "9時", "05分" } },
    };
    for (const Case& c : cases) {
        const mdlClock::FaceLayout layout
            = mdlClock::layOutFace(c.slot, kDesign, kPicture, QString::fromUtf8(c.text), 9, fakeMeasure);
        EXPECT_EQ(layout.picture, QRect(QPoint(0, 0), c.slot)) << c.what;
        EXPECT_TRUE(layout.stretched) << c.what;
        QStringList lines;
        for (const QString& line : c.lines)
            lines << QString::fromUtf8(line.toUtf8());
        EXPECT_EQ(layout.lines, lines) << c.what;
        // Every line inside the slot: the whole time shows.
        int height = 0;
        for (const QString& line : layout.lines) {
            EXPECT_LE(fakeMeasure(line, layout.pointSize).width(), c.slot.width()) << c.what;
            height += fakeMeasure(line, layout.pointSize).height();
        }
        EXPECT_LE(height, c.slot.height()) << c.what;
        // No larger than the style scaled to the icon's height.
        EXPECT_LE(layout.pointSize, 9.0 * c.slot.height() / kDesign.window.height()) << c.what;
    }
}

TEST(FaceLayout, TheFontIsNeverLargerThanTheStyleNorSmallerThanTheLeastReadable)
{
    // A style taller than the picture but as narrow keeps its size, scaled with the design.
    const auto narrow = [](const QString& text, double pointSize) {
        return QSize(int(text.size() * pointSize * 0.5), int(pointSize * 3));
    };
    EXPECT_EQ(mdlClock::layOutFace({ 58, 28 }, kDesign, kPicture, QStringLiteral("10:02"), 12, narrow).pointSize, 12);
    EXPECT_DOUBLE_EQ(
        mdlClock::layOutFace({ 116, 56 }, kDesign, kPicture, QStringLiteral("10:02"), 5, narrow).pointSize, 10);
    // The largest size a record holds is fitted in a few steps, down to what fits.
    int measures = 0;
    const auto counted = [&measures](const QString& text, double pointSize) {
        ++measures;
        return fakeMeasure(text, pointSize);
    };
    const double huge
        = mdlClock::layOutFace({ 22, 22 }, kDesign, kPicture, QStringLiteral("10:02"), 32767, counted).pointSize;
    EXPECT_LE(measures, 100);
    EXPECT_GT(huge, mdlClock::kSmallestPointSize);
    EXPECT_LE(fakeMeasure(QStringLiteral("10"), huge).height() * 2, 22);
    measures = 0;
    mdlClock::layOutFace({ 84, 44 }, kDesign, kPicture, QStringLiteral("10:02"), 32767, counted);
    EXPECT_LE(measures, 100);
    // No room at all: the smallest size, not zero or less.
    EXPECT_EQ(mdlClock::layOutFace({ 3, 3 }, kDesign, kPicture, QStringLiteral("10:02"), 9, fakeMeasure).pointSize,
        mdlClock::kSmallestPointSize);
    EXPECT_EQ(mdlClock::layOutFace({ 6, 3 }, kDesign, kPicture, QStringLiteral("10:02"), 9, fakeMeasure).pointSize,
        mdlClock::kSmallestPointSize);
}

TEST(HoursOverMinutes, SplitsAfterTheHoursDigits)
{
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        { "10:02", { "10", "02" } },
        { "9:05", { "9", "05" } },
        { "9.05.07", { "9", "05.07" } },
        { "", { "" } },
        { "PM 9:05", { "PM 9:05" } }, // no leading hours: one line
        { "10", { "10" } },
        { "10:", { "10:" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlClock::hoursOverMinutes(QString::fromUtf8(c.text)), c.lines) << c.text;
}

} // namespace
