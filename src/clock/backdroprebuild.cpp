#include "clock/backdroprebuild.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace mdlClock {
namespace {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;

    Colour operator+(const Colour& o) const { return { r + o.r, g + o.g, b + o.b }; }
    Colour operator-(const Colour& o) const { return { r - o.r, g - o.g, b - o.b }; }
    Colour operator*(double k) const { return { r * k, g * k, b * k }; }
    double dot(const Colour& o) const { return r * o.r + g * o.g + b * o.b; }
    double largest() const { return std::max({ std::abs(r), std::abs(g), std::abs(b) }); }
};

Colour colourOf(QRgb pixel)
{
    return { double(qRed(pixel)), double(qGreen(pixel)), double(qBlue(pixel)) };
}

QRgb rgbOf(const Colour& c)
{
    const auto channel = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

// A pixel this far from the background in some channel is taken for the host's text: clocks
// print in a colour that stands out from their background.
constexpr double kTextContrast = 64;
// How far off the blend of text colour and background a pixel may lie and still be text
// (antialiasing, subpixel colour fringes).
constexpr double kOffTheBlend = 48;
// Fewer pixels of one colour than this are a detail of the picture, not text.
constexpr int kFewestTextPixels = 6;
// A clock prints in one colour, a few in two (a time and a dimmer date).
constexpr int kTextColours = 2;

// The background across the rectangle from its four edges: the transfinite (Coons)
// interpolation of the edge rows and columns, exact for flat colours and for gradients along
// either axis.
class EdgeBackground final {
public:
    explicit EdgeBackground(const QImage& image)
        : m_width(image.width())
        , m_height(image.height())
    {
        for (int x = 0; x < m_width; ++x) {
            m_top.push_back(colourOf(image.pixel(x, 0)));
            m_bottom.push_back(colourOf(image.pixel(x, m_height - 1)));
        }
        for (int y = 0; y < m_height; ++y) {
            m_left.push_back(colourOf(image.pixel(0, y)));
            m_right.push_back(colourOf(image.pixel(m_width - 1, y)));
        }
    }

    Colour at(int x, int y) const
    {
        const double u = m_width > 1 ? double(x) / (m_width - 1) : 0;
        const double v = m_height > 1 ? double(y) / (m_height - 1) : 0;
        const Colour across = m_left[y] * (1 - u) + m_right[y] * u;
        const Colour down = m_top[x] * (1 - v) + m_bottom[x] * v;
        const Colour corners = m_top.front() * ((1 - u) * (1 - v)) + m_top.back() * (u * (1 - v))
            + m_bottom.front() * ((1 - u) * v) + m_bottom.back() * (u * v);
        return across + down - corners;
    }

private:
    int m_width;
    int m_height;
    std::vector<Colour> m_top, m_bottom, m_left, m_right;
};

// The colour most of the contrasting pixels share: the text's. Colours are counted in coarse
// bins so that the text's antialiased edge does not split its count.
bool findTextColour(const QImage& image, const EdgeBackground& background, Colour& text)
{
    constexpr int kBinsPerChannel = 8;
    std::array<int, kBinsPerChannel * kBinsPerChannel * kBinsPerChannel> counts {};
    std::array<Colour, counts.size()> sums {};
    const auto binOf = [](QRgb p) {
        return (qRed(p) * kBinsPerChannel / 256 * kBinsPerChannel + qGreen(p) * kBinsPerChannel / 256)
            * kBinsPerChannel
            + qBlue(p) * kBinsPerChannel / 256;
    };
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if ((colourOf(pixel) - background.at(x, y)).largest() < kTextContrast)
                continue;
            const int bin = binOf(pixel);
            ++counts[static_cast<std::size_t>(bin)];
            sums[static_cast<std::size_t>(bin)] = sums[static_cast<std::size_t>(bin)] + colourOf(pixel);
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    if (*most < kFewestTextPixels)
        return false;
    const auto bin = static_cast<std::size_t>(most - counts.begin());
    text = sums[bin] * (1.0 / counts[bin]);
    return true;
}

// How much of the text colour a pixel holds over the background there: about 1 inside a glyph,
// between 0 and 1 on its antialiased edge; negative where the pixel is not such a blend.
double textShare(const Colour& pixel, const Colour& background, const Colour& text)
{
    const Colour towards = text - background;
    const double length = towards.dot(towards);
    if (length < kTextContrast * kTextContrast)
        return -1;
    const double share = (pixel - background).dot(towards) / length;
    const Colour blend = background + towards * share;
    return (pixel - blend).largest() <= kOffTheBlend ? share : -1;
}

// Replaces the pixels of one text colour, and their antialiased fringe, by the background.
void removeText(QImage& image, const EdgeBackground& background, const Colour& text)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<char> glyph(std::size_t(width) * std::size_t(height), 0);
    std::vector<char> fringe(glyph.size(), 0);
    const auto index = [width](int x, int y) { return std::size_t(y) * std::size_t(width) + std::size_t(x); };
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            const double share = textShare(colourOf(image.pixel(x, y)), background.at(x, y), text);
            glyph[index(x, y)] = share >= 0.35 ? 1 : 0;
            fringe[index(x, y)] = share >= 0.02 ? 1 : 0;
        }
    }
    // The fringe counts near a glyph (hinting and filtering spread it up to two pixels): a
    // faint blend alone is the picture's.
    constexpr int kReach = 2;
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            bool nearGlyph = false;
            for (int dy = -kReach; dy <= kReach && !nearGlyph; ++dy)
                for (int dx = -kReach; dx <= kReach && !nearGlyph; ++dx) {
                    const int gx = x + dx;
                    const int gy = y + dy;
                    nearGlyph = gx >= 0 && gy >= 0 && gx < width && gy < height && glyph[index(gx, gy)] != 0;
                }
            if (glyph[index(x, y)] != 0 || (nearGlyph && fringe[index(x, y)] != 0))
                image.setPixel(x, y, rgbOf(background.at(x, y)));
        }
    }
}

constexpr double kSameBackground = 40;

bool sameColour(QRgb a, QRgb b)
{
    return (colourOf(a) - colourOf(b)).largest() <= kSameBackground;
}

bool blackPixel(QRgb pixel)
{
    return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8;
}

bool blackRow(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if (!blackPixel(image.pixel(x, y)))
            return false;
    return true;
}

bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0)
                return false;
    return true;
}

} // namespace

QImage backdropWithoutText(const QImage& clock)
{
    QImage image = clock.convertToFormat(QImage::Format_RGB32);
    if (image.width() < 3 || image.height() < 3)
        return image;
    const EdgeBackground background(image);
    for (int round = 0; round < kTextColours; ++round) {
        Colour text;
        if (!findTextColour(image, background, text))
            break;
        removeText(image, background, text);
    }
    image.setDevicePixelRatio(clock.devicePixelRatio());
    return image;
}

bool clockDrawnCompletely(const ClockCapture& capture)
{
    const QImage& pixels = capture.pixels;
    const QImage clock = capture.clock();
    if (clock.isNull() || allBlack(clock))
        return false;
    const int lastColumn = capture.clockLeft + capture.clockWidth - 1;
    const bool leftSide = capture.clockLeft > 0;
    const bool rightSide = lastColumn + 1 < pixels.width();
    const auto black = blackPixel;
    // A row agrees where either edge of the clock looks like the host beside it (a clock may
    // draw a separator on one side only); a row is unpainted where it is black all across, or
    // at both edges where the host beside it is not.
    int agreeing = 0;
    int unpainted = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb first = pixels.pixel(capture.clockLeft, y);
        const QRgb last = pixels.pixel(lastColumn, y);
        const bool left = leftSide && sameColour(first, pixels.pixel(capture.clockLeft - 1, y));
        const bool right = rightSide && sameColour(last, pixels.pixel(lastColumn + 1, y));
        agreeing += left || right ? 1 : 0;
        const bool hostBlack = (leftSide && black(pixels.pixel(capture.clockLeft - 1, y)))
            || (rightSide && black(pixels.pixel(lastColumn + 1, y)));
        // Black all across is no clock's drawing, whatever lies beside it (the panel may not
        // have drawn there either).
        unpainted += blackRow(clock, y) || (black(first) && black(last) && !hostBlack) ? 1 : 0;
    }
    // A clock drawn over the host's background agrees in every row, one with a background of
    // its own in none; a clock half drawn agrees in some rows only. A row or two at the top
    // and bottom may be the clock's own border, but not an unpainted one: that is a row not
    // drawn yet.
    const int rows = pixels.height();
    const int border = std::max(1, rows / 10);
    const bool partly = agreeing > border && agreeing < rows - border;
    const bool blackBand = unpainted > 0 && unpainted < rows;
    return !partly && !blackBand;
}

QImage backdropOfHalfDrawnClock(const ClockCapture& capture)
{
    QImage clock = capture.clock();
    if (clock.isNull())
        return clock;
    // Each row the clock left black takes its bottom or top row, where it painted that one:
    // those hold no text. Otherwise the nearest row it painted.
    std::vector<int> painted;
    for (int y = 0; y < clock.height(); ++y)
        if (!blackRow(clock, y))
            painted.push_back(y);
    if (painted.empty())
        return clock;
    const int last = clock.height() - 1;
    const QImage source = clock.copy();
    for (int y = 0; y < clock.height(); ++y) {
        if (!blackRow(source, y))
            continue;
        int from = painted.back() == last ? last : painted.front() == 0 ? 0 : -1;
        if (from < 0)
            from = *std::min_element(painted.begin(), painted.end(),
                [y](int a, int b) { return std::abs(a - y) < std::abs(b - y); });
        std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(from)), clock.width(),
            reinterpret_cast<QRgb*>(clock.scanLine(y)));
    }
    return backdropWithoutText(clock);
}

} // namespace mdlClock
