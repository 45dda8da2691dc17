// Whether a tray icon's capture shows the panel's background: the cases a panel just started
// gives (its toolkit's grey, the server's garbage) against a panel drawn flat or as a gradient.

#include "clock/traybackdrop.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

constexpr QRgb kPanel = qRgb(220, 218, 213);

// A panel row of 60 + 2 columns, the icon at column 1, 60 wide, 24 high.
QImage panelWithIcon(const QImage& icon, QRgb panel = kPanel)
{
    QImage pixels(62, 24, QImage::Format_RGB32);
    pixels.fill(panel);
    QPainter(&pixels).drawImage(1, 0, icon);
    return pixels;
}

QImage flat(QRgb colour)
{
    QImage image(60, 24, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage garbage()
{
    QImage image(60, 24, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
    return image;
}

TEST(IconMatchesPanel, OnlyAnIconThatShowsThePanelsBackgroundMatches)
{
    struct Case {
        const char* what;
        QImage icon;
        bool matches;
    };
    QImage framed = flat(kPanel);
    for (int x = 0; x < 60; ++x)
        framed.setPixel(x, 0, qRgb(90, 90, 90)); // the tray's own line at the top
    QImage halfDrawn = flat(kPanel);
    QPainter(&halfDrawn).fillRect(0, 12, 60, 12, Qt::black);
    const Case cases[] = {
        { "the panel's background", flat(kPanel), true },
        { "a frame row at the top", framed, true },
        { "the toolkit's grey before the panel drew", flat(qRgb(239, 239, 239)), false },
        { "the server's memory", garbage(), false },
        { "drawn at the top only", halfDrawn, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mdlClock::iconMatchesPanel({ panelWithIcon(c.icon), 1, 60 }), c.matches) << c.what;
    // A gradient down the panel: each row like its neighbour beside the icon.
    QImage panel(62, 24, QImage::Format_RGB32);
    for (int x = 0; x < 62; ++x)
        for (int y = 0; y < 24; ++y)
            panel.setPixel(x, y, qRgb(200 + y, 200 + y, 200 + y));
    EXPECT_TRUE(mdlClock::iconMatchesPanel({ panel, 1, 60 }));
}

TEST(IconMatchesPanel, WithoutColumnsBesideItThereIsNothingToGoBy)
{
    EXPECT_TRUE(mdlClock::iconMatchesPanel({ garbage(), 0, 60 }));
    EXPECT_FALSE(mdlClock::iconMatchesPanel({}));
}

} // namespace
