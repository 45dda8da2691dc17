#include "toolkit/artworkscale.h"

#include <gtest/gtest.h>

namespace {

TEST(ArtworkScale, AScreenTakesTheSmallestSetNotBelowItsScale)
{
    const struct {
        double screen;
        double set;
        const char* path;
    } cases[] = {
        { 0.5, 1.0, ":/editor/images/up.png" },
        { 1.0, 1.0, ":/editor/images/up.png" },
        { 1.000001, 1.0, ":/editor/images/up.png" },
        { 1.25, 1.5, ":/editor/images/up@1.5x.png" },
        { 1.5, 1.5, ":/editor/images/up@1.5x.png" },
        { 1.75, 2.0, ":/editor/images/up@2x.png" },
        { 2.0, 2.0, ":/editor/images/up@2x.png" },
        { 3.0, 2.0, ":/editor/images/up@2x.png" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toolkit::artworkScale(c.screen), c.set) << c.screen;
        EXPECT_EQ(toolkit::artworkPath(QStringLiteral(":/editor/images/up.png"), c.screen), QString::fromLatin1(c.path))
            << c.screen;
    }
}

TEST(ArtworkScale, EverySetOfEveryPictureIsBuiltInAndTakesThe1xPicturesPlace)
{
    const char* pictures[] = { ":/editor/images/up.png", ":/editor/images/down.png", ":/editor/images/redarrow.png",
        ":/editor/images/button_cancel.png", ":/editor/images/button_apply.png", ":/editor/images/button_ok.png",
        ":/help/images/back.png", ":/help/images/forward.png", ":/help/images/home.png", ":/menu/images/side.png" };
    for (const char* path : pictures) {
        const QImage plain = toolkit::artworkImage(QString::fromLatin1(path), 1.0);
        ASSERT_FALSE(plain.isNull()) << path;
        for (const double scale : { 1.5, 2.0 }) {
            SCOPED_TRACE(scale);
            const QImage sharper = toolkit::artworkImage(QString::fromLatin1(path), scale);
            ASSERT_FALSE(sharper.isNull()) << path;
            EXPECT_EQ(sharper.devicePixelRatio(), scale);
            // Drawn for the scale: its pixels are the 1x picture's size times the scale, so it
            // covers the 1x picture's place to within one pixel of the scale.
            EXPECT_EQ(sharper.width(), qRound(plain.width() * scale + 0.01)) << path;
            EXPECT_EQ(sharper.height(), qRound(plain.height() * scale + 0.01)) << path;
            EXPECT_EQ(toolkit::artworkPixmap(QString::fromLatin1(path), scale).devicePixelRatio(), scale);
        }
    }
}

} // namespace
