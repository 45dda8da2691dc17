/*
 * Tests the removal of a clock's text from its picture, and the check whether a captured clock was
 * painted completely. The helpers build a background, render the text as coverage and blend the
 * two, so the right answer is known for each pixel. backdropWithoutText() gets the blended image
 * and its result is compared with the background. clockDrawnCompletely() and
 * backdropOfHalfDrawnClock() get a ClockCapture: an image with the clock's left edge and width in
 * it, where columns outside that range are the panel. A screenshot adds a case with real
 * rendering.
 */
#include "clock/backdroprebuild.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// The largest difference in one channel, alpha ignored: (60, 60, 60) and (238, 238, 236) are 178
// apart.
int distance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

QImage flat(QSize size, QColor colour)
{
    // The backgrounds all use this format, because comparing QImages with == also compares their
    // formats.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage gradient(QSize size, QPointF from, QPointF to, QColor start, QColor stop)
{
    // The new image's pixels are uninitialised; the fill below covers them all.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient g(from, to);
    g.setColorAt(0, start);
    g.setColorAt(1, stop);
    painter.fillRect(image.rect(), g);
    return image;
}

// A panel's picture: soft blobs and fine weave, with detail under the text as well as at the
// clock's edges.
QImage picture(QSize size)
{
    QImage image = gradient(size, { 0, 0 }, { 0, double(size.height()) }, QColor(70, 90, 120), QColor(40, 50, 70));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        // The centres run from 5 % to 100 % of the width and cycle through three heights, 10, 50
        // and 90 %. The fourth blob (i = 3) is at 62 % across and 10 % down.
        const QPointF centre(size.width() * (i * 0.19 + 0.05), size.height() * ((i % 3) * 0.4 + 0.1));
        QRadialGradient blob(centre, size.height() * 0.6);
        blob.setColorAt(0, QColor(150, 110, 80, 150));
        blob.setColorAt(1, QColor(150, 110, 80, 0));
        painter.fillRect(image.rect(), blob);
    }
    painter.setPen(QColor(90, 110, 140, 120));
    // Diagonal lines, one every 3 pixels along the top, give detail that cannot be worked out from
    // the image's edges.
    for (int x = 0; x < size.width(); x += 3)
        painter.drawLine(x, 0, x + size.height(), size.height());
    return image;
}

// The text as a clock prints it, as coverage: alpha 255 inside the glyphs.
QImage textCoverage(QSize size, const QStringList& lines, int pixelSize, bool bold)
{
    // The image starts transparent and the pen is opaque, so after drawing each pixel's alpha is
    // the share of it that the glyphs cover.
    QImage coverage(size, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Each line of text gets an equal band and is centred in it: two lines in 40 pixels get 20
    // each.
    const int lineHeight = size.height() / int(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(0, i * lineHeight, size.width(), lineHeight), Qt::AlignCenter, lines[int(i)]);
    return coverage;
}

// Blends the text colour over the background by coverage, channel by channel. With alpha 128, text
// 238 over background 60 gives 238 * 0.502 + 60 * 0.498, rounded to 149. Both images must have the
// same size.
QImage printed(const QImage& background, const QImage& coverage, QColor text)
{
    QImage image = background.copy();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double a = qAlpha(coverage.pixel(x, y)) / 255.0;
            const QRgb b = background.pixel(x, y);
            const auto mix = [a](int t, int c) { return int(std::lround(t * a + c * (1 - a))); };
            image.setPixel(x, y, qRgb(mix(text.red(), qRed(b)), mix(text.green(), qGreen(b)), mix(text.blue(), qBlue(b))));
        }
    }
    return image;
}

// Within reach pixels of some coverage at all.
bool nearText(const QImage& coverage, int x, int y, int reach)
{
    // Searches a square, so reach 2 looks at up to 25 pixels. Positions outside the image are
    // skipped, which lets callers ask about pixels at the border.
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < coverage.width() && py < coverage.height() && qAlpha(coverage.pixel(px, py)) > 0)
                return true;
        }
    return false;
}

// One clock to print: its size, its lines of text, the font and the text colour. The description
// goes into failure messages.
struct Clock {
    const char* what;
    QSize size;
    QStringList lines;
    int pixelSize;
    bool bold;
    QColor text;
};

struct Background {
    const char* what;
    // A function rather than an image, because each clock needs the background in its own size.
    std::function<QImage(QSize)> make;
    bool smooth; // the background under the text follows from its edges
};

const Clock kClocks[] = {
    { "MATE's clock applet at panel size 28", { 125, 28 }, { QStringLiteral("09:20") }, 13, false, QColor(238, 238, 236) },
    { "a taskbar clock, dark text on a light bar", { 60, 30 }, { QStringLiteral("9:20 PM") }, 11, false, QColor(20, 20, 20) },
    { "a taskbar clock with the date under the time", { 75, 40 }, { QStringLiteral("09:20"), QStringLiteral("22.12.2026") }, 11,
        false, Qt::white },
    { "a bold clock in colour", { 90, 30 }, { QStringLiteral("23:59:58") }, 14, true, QColor(255, 200, 40) },
};

// Only smooth backgrounds are compared with the truth under the text. For the picture, what was
// there cannot be known, so it gets the weaker checks.
const Background kBackgrounds[] = {
    { "a flat colour", [](QSize s) { return flat(s, QColor(60, 60, 60)); }, true },
    { "a light flat colour", [](QSize s) { return flat(s, QColor(200, 205, 210)); }, true },
    { "a vertical gradient",
        [](QSize s) { return gradient(s, { 0, 0 }, { 0, double(s.height()) }, QColor(90, 100, 160), QColor(10, 20, 60)); },
        true },
    { "a horizontal gradient",
        [](QSize s) { return gradient(s, { 0, 0 }, { double(s.width()), 0 }, QColor(120, 40, 40), QColor(40, 40, 120)); },
        true },
    { "a picture", picture, false },
};

// Runs each clock over each background. A pixel under the text must have lost the text colour, and
// the remaining checks depend on whether the background is smooth.
TEST(BackdropWithoutText, NoTextPixelSurvivesAndTheBackgroundIsKept)
{
    for (const Clock& clock : kClocks) {
        for (const Background& back : kBackgrounds) {
            const QImage background = back.make(clock.size);
            const QImage coverage = textCoverage(clock.size, clock.lines, clock.pixelSize, clock.bold);
            const QImage drawn = printed(background, coverage, clock.text);
            // The middle pixel stands for the whole background. Text of (20, 20, 20) on the flat
            // (60, 60, 60) is only 40 away, so that pair is left out.
            if (distance(background.pixel(clock.size.width() / 2, clock.size.height() / 2), clock.text.rgb()) < 100)
                continue; // text the clock itself could not show
            const QImage rebuilt = mdlClock::backdropWithoutText(drawn);
            ASSERT_EQ(rebuilt.size(), clock.size);
            int textPixels = 0;
            for (int y = 0; y < clock.size.height(); ++y) {
                for (int x = 0; x < clock.size.width(); ++x) {
                    const QRgb got = rebuilt.pixel(x, y);
                    const QRgb want = background.pixel(x, y);
                    const std::string where = std::string(clock.what) + " over " + back.what + " at " + std::to_string(x)
                        + "," + std::to_string(y);
                    // From alpha 128 on, at least half the pixel is text. Fainter edge pixels are
                    // mostly background already and would say little.
                    if (qAlpha(coverage.pixel(x, y)) >= 128) {
                        ++textPixels;
                        // Nearer the background there than the text colour.
                        EXPECT_LT(distance(got, want), distance(got, clock.text.rgb())) << where;
                    }
                    if (back.smooth) {
                        // Applies under the glyphs as well as beside them: no channel may be off
                        // by more than 20.
                        EXPECT_LE(distance(got, want), 20) << where;
                    } else if (!nearText(coverage, x, y, 2)) {
                        // Farther than 2 pixels from the text the image must come back exactly. A
                        // margin of 2 leaves room for the soft edges of the glyphs to be replaced.
                        EXPECT_EQ(got, drawn.pixel(x, y)) << where << ": the picture is kept away from the text";
                    }
                }
            }
            // Guards against an empty test: if no glyphs were drawn, the text check above would
            // pass without testing anything.
            EXPECT_GT(textPixels, 20) << clock.what << ": the case prints text";
        }
    }
}

QImage realClock(const char* name)
{
    // The variable must name the source directory. If the file cannot be read the image is null
    // and stays null when converted, which the caller asserts against.
    const QImage image(qEnvironmentVariable("TRAYFACE_SOURCE_DIR") + QStringLiteral("/tests/unit/images/") + QLatin1String(name));
    return image.convertToFormat(QImage::Format_RGB32);
}

// Screenshots of real clocks with the column of the panel beside them on each side.
TEST(BackdropWithoutText, RealClocksLoseTheirTextAndKeepThePanelsLook)
{
    struct Case {
        const char* file;
        const char* what;
    };
    const Case cases[] = {
        { "mate-clock-applet.png", "MATE's clock applet, date and time, dark text on a light panel" },
    };
    for (const Case& c : cases) {
        const QImage shot = realClock(c.file);
        ASSERT_FALSE(shot.isNull()) << c.file;
        // The first and last columns are panel, so the clock starts at column 1 and is 2 narrower
        // than the screenshot: 127 columns would hold a clock of 125.
        const mdlClock::ClockCapture capture { shot, 1, shot.width() - 2 };
        // A screenshot taken as incomplete would be no fair input for the removal below.
        ASSERT_TRUE(mdlClock::clockDrawnCompletely(capture)) << c.what;
        const QImage clock = capture.clock();
        const QImage rebuilt = mdlClock::backdropWithoutText(clock);
        int textPixels = 0;
        for (int y = 0; y < clock.height(); ++y) {
            // The panel is flat along each row: the column beside the clock tells its colour.
            const QRgb panel = shot.pixel(0, y);
            for (int x = 0; x < clock.width(); ++x) {
                // A pixel more than 60 away from the panel's colour counts as text. The count
                // shows that there was something to remove, while the rebuilt image may differ
                // from the panel by at most 6.
                textPixels += distance(clock.pixel(x, y), panel) > 60 ? 1 : 0;
                EXPECT_LE(distance(rebuilt.pixel(x, y), panel), 6) << c.what << " at " << x << "," << y;
            }
        }
        EXPECT_GT(textPixels, 100) << c.what << ": the screenshot shows the clock's text";
    }
}

TEST(BackdropWithoutText, AClockWithoutTextComesBackAsItWas)
{
    for (const Background& back : kBackgrounds) {
        const QImage background = back.make({ 125, 28 });
        // Exact equality, for the picture too: its blobs and lines must not be taken for text.
        EXPECT_EQ(mdlClock::backdropWithoutText(background), background) << back.what;
    }
    // Too small to have edges apart from the inside.
    const QImage tiny = flat({ 2, 2 }, Qt::red);
    // In a 2 x 2 image each pixel lies on the border, so there is no inside to rebuild.
    EXPECT_EQ(mdlClock::backdropWithoutText(tiny), tiny);
}

// A panel 1 pixel wider on each side than the clock, with the clock drawn into it as given.
mdlClock::ClockCapture onPanel(const QImage& panel, const QImage& clock, int left)
{
    // Works on a copy, so one panel can serve many cases. The temporary painter ends with its
    // statement, before the image is handed on.
    QImage pixels = panel.copy();
    QPainter(&pixels).drawImage(left, 0, clock);
    return { pixels, left, clock.width() };
}

// Varies what stands in the clock's rows and columns while the panel beside it stays the same,
// except for the case that blackens the panel too.
TEST(ClockDrawnCompletely, TheClocksEdgesMatchThePanelBesideIt)
{
    const QSize panelSize(127, 28);
    const QImage panel = gradient(panelSize, { 0, 0 }, { 0, 28 }, QColor(80, 80, 80), QColor(50, 50, 50));
    // The background is cut out of the panel itself, from column 1, so the clock's edge columns
    // match the panel beside them row by row.
    const QImage whole = printed(panel.copy(1, 0, 125, 28), textCoverage({ 125, 28 }, { QStringLiteral("09:20") }, 13, false),
        Qt::white);

    QImage blackBand = whole.copy();
    QPainter(&blackBand).fillRect(0, 0, 125, 13, Qt::black);
    QImage foreignBand = whole.copy();
    QPainter(&foreignBand).fillRect(0, 0, 125, 5, QColor(200, 180, 40)); // another applet's handle
    // Only the clock's leftmost column differs. The right edge still matches the panel, and that
    // is enough.
    QImage separatorOnOneSide = whole.copy();
    QPainter(&separatorOnOneSide).fillRect(0, 0, 1, 28, QColor(140, 140, 140));

    // This clock differs from the panel in every row, so a mismatch at the edges alone must not
    // count as unpainted.
    const QImage ownColour = printed(flat({ 125, 28 }, QColor(0, 60, 140)),
        textCoverage({ 125, 28 }, { QStringLiteral("09:20") }, 13, false), Qt::white);
    QImage ownColourBlackBand = ownColour.copy();
    QPainter(&ownColourBlackBand).fillRect(0, 0, 125, 10, Qt::black);
    QImage topRowBlack = whole.copy();
    QPainter(&topRowBlack).fillRect(0, 0, 125, 1, Qt::black);
    // Pairs with the black top row: one odd row is accepted when it is light and refused when it
    // is black.
    QImage borderRow = whole.copy();
    QPainter(&borderRow).fillRect(0, 0, 125, 1, QColor(200, 200, 200));

    struct Case {
        const char* what;
        QImage clock;
        bool drawn;
    };
    const Case cases[] = {
        { "drawn completely", whole, true },
        { "the top 13 rows still black", blackBand, false },
        { "black all across the top rows, the panel beside it too", blackBand, false },
        { "another window's pixels in the top rows", foreignBand, false },
        { "a separator on one side only", separatorOnOneSide, true },
        { "all black", flat({ 125, 28 }, Qt::black), false },
        // A clock with a background of its own, as the taskbar stand-in draws it.
        { "a colour of its own throughout", ownColour, true },
        { "a colour of its own, the top rows still black", ownColourBlackBand, false },
        { "a border row of its own at the top", borderRow, true },
        // One row is enough: an applet that has not drawn its top row yet.
        { "the top row still black", topRowBlack, false },
    };
    // With the same 13 rows black in the panel, the edges match again. The clock must still be
    // refused, for the black itself.
    QImage blackPanel = panel.copy();
    QPainter(&blackPanel).fillRect(0, 0, 127, 13, Qt::black);
    for (const Case& c : cases) {
        // The panel is chosen by the case's description, so rewording that phrase would silently
        // put the case on the ordinary panel.
        const bool besideUnpainted = std::string(c.what).find("the panel beside it too") != std::string::npos;
        EXPECT_EQ(mdlClock::clockDrawnCompletely(onPanel(besideUnpainted ? blackPanel : panel, c.clock, 1)), c.drawn)
            << c.what;
    }
}

TEST(ClockDrawnCompletely, WithoutThePanelBesideItOnlyBlackFails)
{
    const QImage clock = flat({ 60, 30 }, QColor(30, 40, 50));
    // Left 0 and a width equal to the image's leave no panel column on either side, so there is
    // nothing to compare the edges with.
    EXPECT_TRUE(mdlClock::clockDrawnCompletely({ clock, 0, 60 }));
    EXPECT_FALSE(mdlClock::clockDrawnCompletely({ flat({ 60, 30 }, Qt::black), 0, 60 }));
    // Only the right side there: the clock at the screen's left edge.
    const QImage panel = flat({ 61, 30 }, QColor(30, 40, 50));
    // The panel is 61 wide and the clock 60 from column 0, which leaves column 60 as the only one
    // beside it.
    EXPECT_TRUE(mdlClock::clockDrawnCompletely(onPanel(panel, clock, 0)));
    QImage band = clock.copy();
    QPainter(&band).fillRect(0, 0, 60, 10, Qt::black);
    // With one side to go by, ten black rows are still refused.
    EXPECT_FALSE(mdlClock::clockDrawnCompletely(onPanel(panel, band, 0)));
}

TEST(BackdropOfHalfDrawnClock, TheRowsLeftBlackTakeItsBottomRowAndTheTextGoes)
{
    const QImage background = gradient({ 125, 28 }, { 0, 0 }, { 0, 28 }, QColor(240, 240, 236), QColor(220, 220, 216));
    QImage half = printed(background, textCoverage({ 125, 28 }, { QStringLiteral("Tue Dec 22, 10:58") }, 12, false),
        QColor(50, 50, 50));
    // Rows 0 to 15 are lost, and with them the upper part of the text. Rows 16 to 27 keep the
    // background and the lower part of the glyphs.
    QPainter(&half).fillRect(0, 0, 125, 16, Qt::black);
    // The panel beside it unpainted too: nothing there to go by.
    QImage pixels(126, 28, QImage::Format_RGB32);
    // 126 columns are one black panel column and the 125 of the clock, with none at the right.
    pixels.fill(Qt::black);
    QPainter(&pixels).drawImage(1, 0, half);
    const mdlClock::ClockCapture capture { pixels, 1, 125 };
    EXPECT_FALSE(mdlClock::clockDrawnCompletely(capture));
    const QImage backdrop = mdlClock::backdropOfHalfDrawnClock(capture);
    ASSERT_EQ(backdrop.size(), QSize(125, 28));
    // Rows that were black are compared with the background's bottom row, the others with their
    // own: y = 5 with row 27, y = 20 with row 20.
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 125; ++x)
            EXPECT_LE(distance(backdrop.pixel(x, y), background.pixel(x, y < 16 ? 27 : y)), 20) << x << "," << y;
    // A clock that painted nothing at all stays as it is.
    const QImage black = flat({ 60, 30 }, Qt::black);
    // With no painted row there is nothing to fill from.
    EXPECT_EQ(mdlClock::backdropOfHalfDrawnClock({ black, 0, 60 }), black);
}

} // namespace
