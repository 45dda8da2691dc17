#include "toolkit/picturebox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class PictureBoxRepaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage picture(38, 17, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        box.setAutoSize(true);
        box.setPicture(picture);
        box.installEventFilter(&counter);
        box.show();
        settle();
        box.print(QStringLiteral("10:02"));
        settle();
        ASSERT_GT(counter.paints, 0) << "the box never painted";
        counter.paints = 0;
    }

    // Lets the event loop turn a few times, as it does between two ticks.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    int paintsAfter(const std::function<void()>& change)
    {
        counter.paints = 0;
        change();
        settle();
        return counter.paints;
    }

    toolkit::PictureBox box;
    PaintCounter counter;
};

TEST_F(PictureBoxRepaintTest, RepaintsOnlyWhenWhatItShowsChanges)
{
    struct Case {
        const char* what;
        std::function<void(toolkit::PictureBox&)> change;
        int paints;
        QStringList printed;
    };
    const QString same = QStringLiteral("10:02");
    const Case cases[] = {
        { "the same text again", [&](auto& b) { b.cls(); b.print(same); }, 0, { same } },
        { "a new text", [](auto& b) { b.cls(); b.print(QStringLiteral("10:03")); }, 1, { QStringLiteral("10:03") } },
        { "the old text back", [&](auto& b) { b.cls(); b.print(same); }, 1, { same } },
        { "cleared, printed twice, cleared and printed again", [&](auto& b) { b.cls(); b.print(QStringLiteral("x")); b.print(QStringLiteral("y")); b.cls(); b.print(same); }, 0, { same } },
        { "cleared and left empty", [](auto& b) { b.cls(); }, 1, {} },
        { "nothing printed again", [](auto& b) { b.cls(); }, 0, {} },
        { "two lines", [&](auto& b) { b.print(same); b.print(same); }, 1, { same, same } },
        { "the same text in another colour", [&](auto& b) { b.cls(); b.setForeColor(Qt::red); b.print(same); b.print(same); }, 1, { same, same } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paintsAfter([&] { c.change(box); }), c.paints) << c.what;
        EXPECT_EQ(box.printedText(), c.printed) << c.what;
    }
}

// The first row of each run of rows that hold a dark pixel, top to bottom.
std::vector<int> inkRunTops(const QImage& image)
{
    std::vector<int> tops;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink && !inRun)
            tops.push_back(y);
        inRun = ink;
    }
    return tops;
}

TEST(PictureBoxPrint, EachLineStartsOneLineOfItsFontBelowTheOneBefore)
{
    toolkit::PictureBox box;
    QImage white(120, 160, QImage::Format_RGB32);
    white.fill(Qt::white);
    box.setAutoSize(true);
    box.setPicture(white);
    box.setForeColor(Qt::black);
    // The second font must move the second line although the box printed in the first before.
    for (const int pixels : { 12, 40, 12 }) {
        QFont font = box.font();
        font.setPixelSize(pixels);
        box.setFont(font);
        box.cls();
        box.print(QStringLiteral("X"));
        box.print(QStringLiteral("X"));
        const std::vector<int> tops = inkRunTops(box.grab().toImage());
        ASSERT_EQ(tops.size(), 2u) << pixels << " px";
        EXPECT_EQ(tops[1] - tops[0], QFontMetrics(font).height()) << pixels << " px";
    }
}

// On a screen of scale 2 the box paints at device resolution: each picture pixel becomes a
// sharp 2 x 2 block of its own colour, and the text is drawn with the screen's finer pixels,
// not as an enlarged low-resolution drawing.
TEST(PictureBoxScale, PictureAtItsPixelsTimesTheScaleAndTextAtDeviceResolution)
{
    QImage picture(38, 17, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, (x + y) % 2 == 0 ? QColor(13, 141, 234) : QColor(200, 40, 40));
    }
    toolkit::PictureBox box;
    box.setAutoSize(true);
    box.setPicture(picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    box.setFont(font);
    box.setForeColor(Qt::white);
    box.print(QStringLiteral("9:05"));

    constexpr int kScale = 2;
    QImage device(box.size() * kScale, QImage::Format_RGB32);
    device.setDevicePixelRatio(kScale);
    box.render(&device);

    const int textRight = QFontMetrics(font).horizontalAdvance(QStringLiteral("9:05"));
    ASSERT_LT(textRight, picture.width() - 4);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = textRight + 2; x < picture.width(); ++x) {
            for (int dy = 0; dy < kScale; ++dy) {
                for (int dx = 0; dx < kScale; ++dx)
                    ASSERT_EQ(device.pixel(x * kScale + dx, y * kScale + dy), picture.pixel(x, y)) << x << "," << y;
            }
        }
    }
    int finerBlocks = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < textRight; ++x) {
            const QRgb first = device.pixel(x * kScale, y * kScale);
            if (device.pixel(x * kScale + 1, y * kScale) != first || device.pixel(x * kScale, y * kScale + 1) != first
                || device.pixel(x * kScale + 1, y * kScale + 1) != first)
                ++finerBlocks;
        }
    }
    EXPECT_GT(finerBlocks, 20) << "the text looks drawn at the logical resolution and enlarged";
}

} // namespace

namespace {

TEST(PictureBoxStretched, DrawsThePictureOverTheWholeBoxAndKeepsTheBoxsSize)
{
    // Left half red, right half blue: stretched, the halves fill the box's halves.
    QImage picture(38, 17, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 19; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    toolkit::PictureBox box;
    box.setAutoSize(true);
    box.setPicture(picture);
    EXPECT_EQ(box.size(), QSize(38, 17));
    box.setStretched(true);
    box.resize(22, 22);
    box.setPicture(picture); // a new picture does not size a stretched box
    EXPECT_EQ(box.size(), QSize(22, 22));
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixelColor(2, 20), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::blue));
    // Back to its own size: the picture at its top-left corner, the box sized to it.
    box.setStretched(false);
    EXPECT_EQ(box.size(), QSize(38, 17));
}

TEST(PictureBoxStretched, AScaledPictureKeepsItsProportionsAndTheBoxCutsIt)
{
    // Left half red, right half blue, at twice its size in a box only as wide as its red half.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    toolkit::PictureBox box;
    box.setAutoSize(true);
    box.setPicture(picture);
    box.setBackColor(Qt::green);
    box.setPictureScale(2);
    box.resize(30, 30);
    box.setPicture(picture); // a new picture does not size a scaled box
    EXPECT_EQ(box.size(), QSize(30, 30));
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixelColor(2, 18), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(25, 18), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(25, 25), QColor(Qt::green)) << "below the picture's twenty rows";
    box.setPictureScale(1);
    EXPECT_EQ(box.size(), QSize(20, 10));
}

TEST(PictureBoxPrint, InAnotherFontLeavesTheBoxsFontAndStepsByThatFontsLines)
{
    toolkit::PictureBox box;
    QFont own(QStringLiteral("DejaVu Sans"));
    own.setPointSizeF(9);
    box.setFont(own);
    QFont small = own;
    small.setPointSizeF(5);
    box.print(QStringLiteral("10"), small);
    box.print(QStringLiteral("02"), small);
    box.print(QStringLiteral("!"));
    EXPECT_EQ(box.printedText(), (QStringList { QStringLiteral("10"), QStringLiteral("02"), QStringLiteral("!") }));
    EXPECT_EQ(box.font().pointSizeF(), 9.0);
    // The third line starts two small lines down: painted there, not one big line down.
    box.resize(60, 60);
    box.setBackColor(Qt::white);
    box.setForeColor(Qt::black);
    const QImage shown = box.grab().toImage();
    const int smallLine = QFontMetrics(small).height();
    int firstInk = -1;
    for (int y = 2 * smallLine; y < shown.height() && firstInk < 0; ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) != QColor(Qt::white)) {
                firstInk = y;
                break;
            }
    // Two lines of the box's own font down, it would start below this.
    ASSERT_GE(firstInk, 0) << "the third line was not painted";
    EXPECT_LT(firstInk, 2 * QFontMetrics(own).height());
}

} // namespace
