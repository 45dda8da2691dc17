#include "clock/facelayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every character 0.75 of the point size wide, a line 1.6 of it high (about Arial's at 96 dpi).
QSize fakeMeasure(const QString& text, double pointSize)
{
    return { int(std::ceil(text.size() * pointSize * 0.75)), int(std::ceil(pointSize * 1.6)) };
}

const QPoint kDesignPlace(6, 8);
const QSize kPicture(38, 17);

TEST(FaceLayout, AtTheDesignSizeThePictureKeepsItsPlaceAndTheTextItsSize)
{
    const mdlClock::FaceLayout layout
        = mdlClock::layOutFace({ 58, 28 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 9, fakeMeasure);
    EXPECT_EQ(layout, (mdlClock::FaceLayout { QRect(kDesignPlace, kPicture), false, { QStringLiteral("10:02") }, 9 }));
    // A larger slot changes nothing (MATE's 118 x 26 clock).
    EXPECT_EQ(mdlClock::layOutFace({ 118, 26 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 9, fakeMeasure), layout);
    // Nothing docked yet: a window without height keeps the design too.
    EXPECT_EQ(mdlClock::layOutFace({ 2, 0 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 9, fakeMeasure), layout);
}

TEST(FaceLayout, ASlotThatHoldsThePictureButNotAtItsPlaceMovesItUpAndLeft)
{
    struct Case {
        const char* what;
        QSize slot;
        QPoint place;
    };
    const Case cases[] = {
        { "MATE's clock while its panel is laid out, 118 x 23", { 118, 23 }, { 6, 6 } },
        { "just the picture's size", { 38, 17 }, { 0, 0 } },
        { "narrow but high", { 40, 40 }, { 2, 8 } },
    };
    for (const Case& c : cases) {
        const mdlClock::FaceLayout layout
            = mdlClock::layOutFace(c.slot, kDesignPlace, kPicture, QStringLiteral("10:02"), 9, fakeMeasure);
        EXPECT_EQ(layout.picture, QRect(c.place, kPicture)) << c.what;
        EXPECT_FALSE(layout.stretched) << c.what;
        EXPECT_EQ(layout.pointSize, 9) << c.what;
    }
}

TEST(FaceLayout, OverThePictureTheStylesSizeStaysUnlessTheTextMustFit)
{
    // A large style is the user's choice: the picture's edge cuts it, as always.
    EXPECT_EQ(mdlClock::layOutFace({ 58, 28 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 14, fakeMeasure).pointSize,
        14);
    // Seconds kept by the locale: "19.05.07" at 9 points would be 54 pixels wide.
    const mdlClock::FaceLayout layout
        = mdlClock::layOutFace({ 58, 28 }, kDesignPlace, kPicture, QStringLiteral("19.05.07"), 9, fakeMeasure, true);
    EXPECT_EQ(layout.picture, QRect(kDesignPlace, kPicture));
    EXPECT_FALSE(layout.stretched);
    EXPECT_LT(layout.pointSize, 9);
    EXPECT_LE(fakeMeasure(QStringLiteral("19.05.07"), layout.pointSize).width(), kPicture.width());
    EXPECT_GT(fakeMeasure(QStringLiteral("19.05.07"), layout.pointSize + 0.5).width(), kPicture.width())
        << "the largest size that fits";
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
        { "trayer at 200 %, 29 x 14 logical: one line", { 29, 14 }, "10:02", { "10:02" } },
        { "seconds in a square slot", { 22, 22 }, "9.05.07", { "9", "05.07" } },
        { "a word between the hours and the minutes", { 22, 22 }, "9時05分", { "9時", "05分" } },
    };
    for (const Case& c : cases) {
        const mdlClock::FaceLayout layout
            = mdlClock::layOutFace(c.slot, kDesignPlace, kPicture, QString::fromUtf8(c.text), 9, fakeMeasure);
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
        EXPECT_LE(layout.pointSize, 9) << c.what;
    }
}

TEST(FaceLayout, TheFontIsNeverLargerThanTheStyleNorSmallerThanTheLeastReadable)
{
    // A style taller than the picture but as narrow: the design keeps its size.
    const auto narrow = [](const QString& text, double pointSize) {
        return QSize(int(text.size() * pointSize * 0.5), int(pointSize * 3));
    };
    EXPECT_EQ(
        mdlClock::layOutFace({ 58, 28 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 12, narrow, true).pointSize, 12);
    // The largest size a record holds is fitted in a few steps, down to what fits.
    int measures = 0;
    const auto counted = [&measures](const QString& text, double pointSize) {
        ++measures;
        return fakeMeasure(text, pointSize);
    };
    const double huge
        = mdlClock::layOutFace({ 22, 22 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 32767, counted).pointSize;
    EXPECT_LE(measures, 100);
    EXPECT_GT(huge, mdlClock::kSmallestPointSize);
    EXPECT_LE(fakeMeasure(QStringLiteral("10"), huge).height() * 2, 22);
    // Plenty of room in a slot only a little wider than the picture: the style's size.
    EXPECT_EQ(mdlClock::layOutFace({ 37, 30 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 9, fakeMeasure).pointSize, 9);
    // No room at all: the smallest size, not zero or less.
    EXPECT_EQ(mdlClock::layOutFace({ 3, 3 }, kDesignPlace, kPicture, QStringLiteral("10:02"), 9, fakeMeasure).pointSize,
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
