#include "clock/applyskinfont.h"
#include "skin/skinstore.h"
#include "toolkit/picturebox.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class ApplySkinFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFont design(QStringLiteral("Arial"));
        design.setPointSizeF(9);
        design.setItalic(true);
        face.setFont(design);
        face.setForeColor(Qt::white);
        gSkinFont = SkinFont {};
    }

    toolkit::PictureBox face;
};

TEST_F(ApplySkinFontTest, CarriesEveryFieldOntoTheFace)
{
    gSkinFont.setName(QStringLiteral("Courier New"));
    gSkinFont.Size = 12;
    gSkinFont.Color = 0x00336699;
    gSkinFont.Bold = -1;
    gSkinFont.Italic = 0;
    const SkinFont before = gSkinFont;
    mdlClock::ApplySkinFont(face);

    EXPECT_EQ(face.font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(face.font().pointSizeF(), 12.0);
    EXPECT_EQ(face.foreColor(), QColor(0x99, 0x66, 0x33));
    EXPECT_TRUE(face.font().bold());
    EXPECT_FALSE(face.font().italic());
    EXPECT_EQ(gSkinFont, before);
}

TEST_F(ApplySkinFontTest, NameIsTrimmedOfSpaces)
{
    gSkinFont.setName(QStringLiteral("  Arial"));
    gSkinFont.Size = 9;
    mdlClock::ApplySkinFont(face);
    EXPECT_EQ(face.font().family(), QStringLiteral("Arial"));
}

TEST_F(ApplySkinFontTest, DamagedRecordKeepsTheFaceReadable)
{
    // An empty record: a name of NULs, size 0, colour black, both booleans false.
    mdlClock::ApplySkinFont(face);
    EXPECT_EQ(face.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(face.font().pointSizeF(), 9.0);
    EXPECT_EQ(face.foreColor(), QColor(Qt::black));
    EXPECT_FALSE(face.font().italic());

    gSkinFont.setName(QStringLiteral("Arial"));
    gSkinFont.Size = -5;
    gSkinFont.Color = std::int32_t(0x800000FFu); // a system colour index we do not know
    gSkinFont.Bold = 1;                          // any non-zero value counts as true
    face.setForeColor(Qt::white);
    mdlClock::ApplySkinFont(face);
    EXPECT_EQ(face.font().pointSizeF(), 9.0);
    EXPECT_EQ(face.foreColor(), QColor(Qt::white));
    EXPECT_TRUE(face.font().bold());

    gSkinFont.Size = 32767;
    mdlClock::ApplySkinFont(face);
    EXPECT_EQ(face.font().pointSizeF(), mdlClock::kMaxFontPoints);
}

TEST_F(ApplySkinFontTest, SystemColourComesFromThePalette)
{
    gSkinFont.Color = std::int32_t(0x8000000Du);
    mdlClock::ApplySkinFont(face);
    EXPECT_EQ(face.foreColor(), QGuiApplication::palette().color(QPalette::Highlight));
}

} // namespace
