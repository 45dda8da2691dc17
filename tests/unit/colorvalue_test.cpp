/*
 * Checks the conversion between 32-bit colour values and QColor. Values with the top bit clear
 * hold the channels directly, with red lowest; values with it set are looked up in a palette, and
 * an index that is not known gives an empty result.
 */
#include "toolkit/colorvalue.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorValue, RgbValuesAreBlueGreenRed)
{
    EXPECT_EQ(toolkit::resolveColor(0x00FFFFFFu), QColor(255, 255, 255));
    EXPECT_EQ(toolkit::resolveColor(0x00123456u), QColor(0x56, 0x34, 0x12));
    // The way back must give the same number, with the top byte 0.
    EXPECT_EQ(toolkit::rgbValue(QColor(0x56, 0x34, 0x12)), 0x00123456u);
    EXPECT_EQ(toolkit::rgbValue(QColor(Qt::white)), toolkit::kWhite);
}

TEST(ColorValue, TopBitNamesASystemColourFromThePalette)
{
    // Each role gets a colour of its own, so a mixed-up index shows.
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(10, 11, 12));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(13, 14, 15));
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(16, 17, 18));
    EXPECT_EQ(toolkit::resolveColor(toolkit::kSystemHighlight, palette), QColor(1, 2, 3));
    EXPECT_EQ(toolkit::resolveColor(toolkit::kSystemWindowText, palette), QColor(4, 5, 6));
    EXPECT_EQ(toolkit::resolveColor(0x8000000Eu, palette), QColor(7, 8, 9));
    EXPECT_EQ(toolkit::resolveColor(0x80000005u, palette), QColor(10, 11, 12));
    EXPECT_EQ(toolkit::resolveColor(0x8000000Fu, palette), QColor(13, 14, 15));
    EXPECT_EQ(toolkit::resolveColor(0x80000012u, palette), QColor(16, 17, 18));
}

TEST(ColorValue, UnknownSystemIndexResolvesToNothing)
{
    EXPECT_FALSE(toolkit::resolveColor(0x800000FFu).has_value());
    // Bits between the top bit and the low byte count too: the index must not be cut down to its
    // last byte.
    EXPECT_FALSE(toolkit::resolveColor(0x80010008u).has_value());
    EXPECT_FALSE(toolkit::resolveColor(0xFFFFFFFFu).has_value());
}

} // namespace
