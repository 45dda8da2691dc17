// trayface-artwork <repo-root>: draws the program's built-in pictures into the source tree.
// Everything is drawn from code with fonts loaded from fixed files, so a rerun on the same
// Qt and FreeType reproduces the committed files.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// ---- colours, gradients, palettes ---------------------------------------------------------------

const QColor buttonFace(212, 208, 200);
const QColor buttonHighlight(255, 255, 255);
const QColor buttonShadow(128, 128, 128);
const QColor buttonDarkShadow(64, 64, 64);

QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

// One colour per row: `top` on the rect's first row, `bottom` on its last.
void fillVerticalGradient(QImage& image, const QRect& rect, const QColor& top, const QColor& bottom)
{
    const int span = std::max(1, rect.height() - 1);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QColor colour = mix(top, bottom, double(y - rect.top()) / span);
        for (int x = rect.left(); x <= rect.right(); ++x)
            image.setPixelColor(x, y, colour);
    }
}

QList<QRgb> palette(std::initializer_list<QColor> colours)
{
    QList<QRgb> table;
    for (const QColor& colour : colours)
        table.append(colour.rgba());
    return table;
}

// Pictures with few colours keep on/off transparency: a pixel at least half covered becomes
// opaque, so edges snap to a palette colour instead of to a half-transparent one.
QImage withBinaryAlpha(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            row[x] = qAlpha(row[x]) >= 128 ? (row[x] | 0xff000000u) : 0u;
    }
    return result;
}

// Every pixel becomes the palette entry nearest to it (Qt compares red, green, blue and alpha).
QImage quantised(const QImage& image, const QList<QRgb>& table)
{
    if (table.isEmpty() || table.size() > 256)
        throw std::runtime_error("a palette holds 1 to 256 colours");
    return image.convertToFormat(QImage::Format_ARGB32)
        .convertToFormat(QImage::Format_Indexed8, table);
}

// ---- fonts --------------------------------------------------------------------------------------

struct Fonts {
    QString liberationSans; // metric twin of Arial
    QString dejaVuSans;
};

QString loadFontFile(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        throw std::runtime_error("cannot load the font " + path.toStdString());
    return families.first();
}

Fonts loadFonts()
{
    const QString liberation = QStringLiteral("/usr/share/fonts/truetype/liberation/");
    const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    Fonts fonts;
    fonts.liberationSans = loadFontFile(liberation + "LiberationSans-Regular.ttf");
    loadFontFile(liberation + "LiberationSans-Bold.ttf");
    fonts.dejaVuSans = loadFontFile(dejaVu + "DejaVuSans.ttf");
    loadFontFile(dejaVu + "DejaVuSans-Bold.ttf");
    return fonts;
}

QFont pixelFont(const QString& family, int pixelSize, QFont::Weight weight = QFont::Normal,
                bool antialiased = true)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Grey antialiasing only: subpixel colour fringes would depend on the screen.
    int strategy = QFont::NoSubpixelAntialias | QFont::NoFontMerging;
    if (!antialiased)
        strategy |= QFont::NoAntialias;
    font.setStyleStrategy(QFont::StyleStrategy(strategy));
    return font;
}

// ---- output -------------------------------------------------------------------------------------

class SourceTree {
public:
    explicit SourceTree(const QString& root) : root_(root) {}

    void writeBytes(const QString& relativePath, const QByteArray& bytes) const
    {
        QFile file(prepare(relativePath));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + relativePath.toStdString());
        report(relativePath);
    }

    void writePng(const QString& relativePath, const QImage& image) const
    {
        if (!image.save(prepare(relativePath), "PNG"))
            throw std::runtime_error("cannot write " + relativePath.toStdString());
        report(relativePath);
    }

private:
    QString prepare(const QString& relativePath) const
    {
        const QString path = root_.filePath(relativePath);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw std::runtime_error("cannot create the folder of " + relativePath.toStdString());
        return path;
    }

    static void report(const QString& relativePath)
    {
        std::printf("wrote %s\n", qPrintable(relativePath));
    }

    QDir root_;
};

// ---- the clock face: a 38x17 24-bit BMP written byte by byte ------------------------------------

void appendLe16(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char(value >> 8));
}

void appendLe32(QByteArray& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xff));
}

void writeFaceBitmap(const SourceTree& tree)
{
    constexpr int width = 38;
    constexpr int height = 17;
    constexpr int rowBytes = (width * 3 + 3) & ~3; // rows are padded to 4 bytes
    constexpr int headerBytes = 14 + 40;
    constexpr int imageBytes = rowBytes * height;
    const QColor top(13, 141, 234);
    const QColor bottom(40, 160, 240);

    QByteArray bytes;
    // BITMAPFILEHEADER
    bytes.append("BM", 2);
    appendLe32(bytes, headerBytes + imageBytes);
    appendLe16(bytes, 0);
    appendLe16(bytes, 0);
    appendLe32(bytes, headerBytes);
    // BITMAPINFOHEADER; a positive height stores the rows bottom-up
    appendLe32(bytes, 40);
    appendLe32(bytes, width);
    appendLe32(bytes, height);
    appendLe16(bytes, 1);
    appendLe16(bytes, 24);
    appendLe32(bytes, 0);
    appendLe32(bytes, imageBytes);
    appendLe32(bytes, 0);
    appendLe32(bytes, 0);
    appendLe32(bytes, 0);
    appendLe32(bytes, 0);

    for (int fileRow = 0; fileRow < height; ++fileRow) {
        const int y = height - 1 - fileRow;
        // Squared so the backdrop stays even and only the last rows lighten.
        const double t = double(y) / (height - 1);
        const QColor colour = mix(top, bottom, t * t);
        for (int x = 0; x < width; ++x) {
            bytes.append(char(colour.blue()));
            bytes.append(char(colour.green()));
            bytes.append(char(colour.red()));
        }
        bytes.append(rowBytes - width * 3, '\0');
    }
    if (bytes.size() != headerBytes + imageBytes)
        throw std::logic_error("face.bmp came out the wrong size");
    tree.writeBytes(QStringLiteral("src/skin/images/face.bmp"), bytes);
}

// ---- the menu's side banner ---------------------------------------------------------------------

void drawClockSymbol(QPainter& painter, const QPointF& centre, double radius)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(0, -radius * 0.72)); // minute hand at twelve
    painter.drawLine(centre, centre + QPointF(radius * 0.5, 0));   // hour hand at three
    painter.restore();
}

// ---- the sharper sets: each picture drawn anew for screens at 150 % and 200 % --------------------

// The scales drawn besides 1x, and the suffix their files carry before ".png".
constexpr std::array<double, 2> kScales = { 1.5, 2.0 };

QString scaledName(const QString& relativePath, double scale)
{
    const QString suffix = scale == 1.5 ? QStringLiteral("@1.5x") : QStringLiteral("@2x");
    return QString(relativePath).insert(relativePath.lastIndexOf(u'.'), suffix);
}

int scaled(int pixels, double scale)
{
    return int(std::lround(pixels * scale));
}

void renderMenuSideBanner(const SourceTree& tree, const Fonts& fonts, double scale)
{
    QImage image(scaled(25, scale), scaled(181, scale), QImage::Format_RGB32);
    fillVerticalGradient(image, image.rect(), QColor(190, 160, 240), QColor(58, 20, 112));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(double(image.width()) / 25, double(image.height()) / 181);
    QPainterPath caption;
    caption.addText(0, 0, pixelFont(fonts.liberationSans, 16, QFont::Bold), QStringLiteral("Часы"));
    const QRectF bounds = caption.boundingRect();
    QTransform placement;
    placement.translate(12.5, 146);
    placement.rotate(-90);
    placement.translate(-bounds.left(), -bounds.center().y());
    painter.fillPath(placement.map(caption), Qt::white);
    drawClockSymbol(painter, QPointF(12.5, 163.5), 7.25);
    painter.end();
    tree.writePng(scaledName(QStringLiteral("src/menu/images/side.png"), scale), image);
}

void renderMenuSideBanner(const SourceTree& tree, const Fonts& fonts)
{
    QImage image(25, 181, QImage::Format_RGB32);
    fillVerticalGradient(image, image.rect(), QColor(190, 160, 240), QColor(58, 20, 112));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The caption reads upwards: after rotate(-90) the text's x axis points up the banner.
    QPainterPath caption;
    caption.addText(0, 0, pixelFont(fonts.liberationSans, 16, QFont::Bold), QStringLiteral("Часы"));
    const QRectF bounds = caption.boundingRect();
    constexpr double captionFoot = 146; // the row the first letter starts from
    QTransform placement;
    placement.translate(12.5, captionFoot);
    placement.rotate(-90);
    placement.translate(-bounds.left(), -bounds.center().y());
    painter.fillPath(placement.map(caption), Qt::white);

    // The window shows rows 0..176 only; the symbol sits in rows 155..172.
    drawClockSymbol(painter, QPointF(12.5, 163.5), 7.25);
    painter.end();
    tree.writePng(QStringLiteral("src/menu/images/side.png"), image);
}

// ---- the editor's spin button halves ------------------------------------------------------------

// A raised classic edge: light and highlight on the top-left, shadow and dark shadow bottom-right.
void drawRaisedEdge(QImage& image)
{
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    QPainter painter(&image);
    painter.setPen(buttonShadow);
    painter.drawLine(1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, 1, right - 1, bottom - 1);
    painter.setPen(buttonDarkShadow);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
    painter.setPen(buttonHighlight);
    painter.drawLine(1, 1, right - 2, 1);
    painter.drawLine(1, 1, 1, bottom - 2);
    painter.setPen(buttonFace);
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
}

QImage spinButtonHalf(bool pointsUp)
{
    QImage image(17, 10, QImage::Format_RGB32);
    image.fill(buttonFace);
    drawRaisedEdge(image);
    // A 7x4 triangle centred in the face: rows 3..6, one pixel wider per row towards its base.
    constexpr int centreX = 8;
    constexpr int firstRow = 3;
    constexpr int rows = 4;
    for (int step = 0; step < rows; ++step) {
        const int halfWidth = pointsUp ? step : rows - 1 - step;
        for (int x = centreX - halfWidth; x <= centreX + halfWidth; ++x)
            image.setPixelColor(x, firstRow + step, Qt::black);
    }
    return image;
}

// The same half drawn at a scale: edges of whole pixels, as many as the scale gives, and the
// triangle as a polygon of the scaled size, without antialiasing.
QImage spinButtonHalf(bool pointsUp, double scale)
{
    QImage image(scaled(17, scale), scaled(10, scale), QImage::Format_RGB32);
    image.fill(buttonFace);
    const int edge = std::max(1, int(scale));
    const int right = image.width();
    const int bottom = image.height();
    QPainter painter(&image);
    painter.fillRect(QRect(edge, bottom - 2 * edge, right - 2 * edge, edge), buttonShadow);
    painter.fillRect(QRect(right - 2 * edge, edge, edge, bottom - 2 * edge), buttonShadow);
    painter.fillRect(QRect(0, bottom - edge, right, edge), buttonDarkShadow);
    painter.fillRect(QRect(right - edge, 0, edge, bottom), buttonDarkShadow);
    painter.fillRect(QRect(edge, edge, right - 3 * edge, edge), buttonHighlight);
    painter.fillRect(QRect(edge, edge, edge, bottom - 3 * edge), buttonHighlight);
    // The 1x triangle spans columns 5..11 and rows 3..6: the same cells, scaled.
    const double top = 3 * scale;
    const double base = 7 * scale;
    const double left = 5 * scale;
    const QPolygonF triangle = pointsUp
        ? QPolygonF({ QPointF(left + base / 2, top), QPointF(left + base, top + 4 * scale), QPointF(left, top + 4 * scale) })
        : QPolygonF({ QPointF(left, top), QPointF(left + base, top), QPointF(left + base / 2, top + 4 * scale) });
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
    painter.end();
    return image;
}

void renderSpinButtons(const SourceTree& tree)
{
    tree.writePng(QStringLiteral("src/editor/images/up.png"), spinButtonHalf(true));
    tree.writePng(QStringLiteral("src/editor/images/down.png"), spinButtonHalf(false));
    for (const double scale : kScales) {
        tree.writePng(scaledName(QStringLiteral("src/editor/images/up.png"), scale), spinButtonHalf(true, scale));
        tree.writePng(scaledName(QStringLiteral("src/editor/images/down.png"), scale), spinButtonHalf(false, scale));
    }
}

// ---- the editor's red arrow cursor --------------------------------------------------------------

void renderRedArrowCursor(const SourceTree& tree)
{
    // 'o' outline, 'r' fill; the tip, row 0 column 0, is the hot spot.
    constexpr std::array<std::string_view, 19> shape = {
        "o",
        "oo",
        "oro",
        "orro",
        "orrro",
        "orrrro",
        "orrrrro",
        "orrrrrro",
        "orrrrrrro",
        "orrrrrrrro",
        "orrrrrrrrro",
        "orrrrrrooooo",
        "orrrorro",
        "orrooorro",
        "oro  orro",
        "oo   orro",
        "o     orro",
        "      orro",
        "       oo",
    };
    const QColor outline = Qt::white;
    const QColor fill(220, 0, 0);

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < int(shape.size()); ++y) {
        for (int x = 0; x < int(shape[y].size()); ++x) {
            if (shape[y][x] == 'o')
                image.setPixelColor(x, y, outline);
            else if (shape[y][x] == 'r')
                image.setPixelColor(x, y, fill);
        }
    }
    const QList<QRgb> table = palette({ Qt::transparent, outline, fill });
    tree.writePng(QStringLiteral("src/editor/images/redarrow.png"), quantised(image, table));
    // Each cell of the shape becomes a block of whole pixels: no blend of outline and fill.
    for (const double scale : kScales)
        tree.writePng(scaledName(QStringLiteral("src/editor/images/redarrow.png"), scale),
            quantised(image.scaled(scaled(32, scale), scaled(32, scale), Qt::IgnoreAspectRatio, Qt::FastTransformation),
                table));
}

// ---- the editor's dialog buttons ----------------------------------------------------------------

// A 75x23 push button with the focus rectangle; `label` may mark its mnemonic with '&'.
QImage pushButton(const Fonts& fonts, const QString& label)
{
    const QColor border(0, 60, 116);
    const QColor faceTop(252, 252, 250);
    const QColor faceBottom(232, 231, 225);

    QImage image(75, 23, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    fillVerticalGradient(image, QRect(1, 1, image.width() - 2, image.height() - 2), faceTop, faceBottom);

    for (int x = 1; x < right; ++x) {
        image.setPixelColor(x, 0, border);
        image.setPixelColor(x, bottom, border);
    }
    for (int y = 1; y < bottom; ++y) {
        image.setPixelColor(0, y, border);
        image.setPixelColor(right, y, border);
    }
    // Rounded corners: the corner pixel itself is left out and the one inside it is half border.
    for (const QPoint& inner : { QPoint(1, 1), QPoint(right - 1, 1), QPoint(1, bottom - 1),
                                 QPoint(right - 1, bottom - 1) })
        image.setPixelColor(inner, mix(border, image.pixelColor(inner), 0.5));

    // The dotted focus rectangle, 3 px inside the border; dots on even (x + y).
    const QRect focus(3, 3, image.width() - 6, image.height() - 6);
    for (int y = focus.top(); y <= focus.bottom(); ++y) {
        for (int x = focus.left(); x <= focus.right(); ++x) {
            const bool onEdge = x == focus.left() || x == focus.right() || y == focus.top()
                || y == focus.bottom();
            if (onEdge && (x + y) % 2 == 0)
                image.setPixelColor(x, y, Qt::black);
        }
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(pixelFont(fonts.liberationSans, 11));
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextShowMnemonic, label);
    painter.end();
    return image;
}

// The push button drawn at a scale: border and focus dots of whole pixels, the label in a font
// of the scaled size.
QImage pushButton(const Fonts& fonts, const QString& label, double scale)
{
    const QColor border(0, 60, 116);
    const QColor faceTop(252, 252, 250);
    const QColor faceBottom(232, 231, 225);
    const int line = std::max(1, int(std::lround(scale)));

    QImage image(scaled(75, scale), scaled(23, scale), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int width = image.width();
    const int height = image.height();
    fillVerticalGradient(image, QRect(line, line, width - 2 * line, height - 2 * line), faceTop, faceBottom);
    QPainter painter(&image);
    painter.fillRect(QRect(line, 0, width - 2 * line, line), border);
    painter.fillRect(QRect(line, height - line, width - 2 * line, line), border);
    painter.fillRect(QRect(0, line, line, height - 2 * line), border);
    painter.fillRect(QRect(width - line, line, line, height - 2 * line), border);
    painter.end();
    for (const QPoint& inner : { QPoint(line, line), QPoint(width - 2 * line, line), QPoint(line, height - 2 * line),
             QPoint(width - 2 * line, height - 2 * line) }) {
        const QColor blended = mix(border, image.pixelColor(inner), 0.5);
        for (int dy = 0; dy < line; ++dy)
            for (int dx = 0; dx < line; ++dx)
                image.setPixelColor(inner + QPoint(dx, dy), blended);
    }

    // The dotted focus rectangle, three lines inside the border; a dot every two lines.
    const QRect focus(3 * line, 3 * line, width - 6 * line, height - 6 * line);
    for (int y = focus.top(); y <= focus.bottom(); ++y) {
        for (int x = focus.left(); x <= focus.right(); ++x) {
            const bool onEdge = x < focus.left() + line || x > focus.right() - line || y < focus.top() + line
                || y > focus.bottom() - line;
            if (onEdge && ((x - focus.left()) / line + (y - focus.top()) / line) % 2 == 0)
                image.setPixelColor(x, y, Qt::black);
        }
    }

    painter.begin(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(pixelFont(fonts.liberationSans, scaled(11, scale)));
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextShowMnemonic, label);
    painter.end();
    return image;
}

void renderDialogButtons(const SourceTree& tree, const Fonts& fonts)
{
    for (const double scale : kScales) {
        tree.writePng(scaledName(QStringLiteral("src/editor/images/button_cancel.png"), scale),
            pushButton(fonts, QStringLiteral("Отмена"), scale));
        tree.writePng(scaledName(QStringLiteral("src/editor/images/button_apply.png"), scale),
            pushButton(fonts, QStringLiteral("Apply"), scale));
        tree.writePng(scaledName(QStringLiteral("src/editor/images/button_ok.png"), scale),
            pushButton(fonts, QStringLiteral("&OK"), scale));
    }
    tree.writePng(QStringLiteral("src/editor/images/button_cancel.png"),
                  pushButton(fonts, QStringLiteral("Отмена")));
    tree.writePng(QStringLiteral("src/editor/images/button_apply.png"),
                  pushButton(fonts, QStringLiteral("Apply")));
    tree.writePng(QStringLiteral("src/editor/images/button_ok.png"),
                  pushButton(fonts, QStringLiteral("&OK")));
}

// ---- the editor's window icon: a letter over a strip of colour swatches -------------------------

const QList<QRgb>& iconPalette()
{
    // Sixteen entries: transparent plus the colours the window icons are drawn with.
    static const QList<QRgb> table = palette({
        Qt::transparent,
        QColor(0, 0, 0),
        QColor(64, 64, 64),
        QColor(128, 128, 128),
        QColor(192, 192, 192),
        QColor(255, 255, 255),
        QColor(0, 0, 128),
        QColor(200, 24, 24),
        QColor(240, 200, 0),
        QColor(24, 150, 48),
        QColor(32, 96, 224),
        QColor(96, 56, 24),
        QColor(150, 96, 48),
        QColor(224, 224, 232),
        QColor(160, 160, 168),
        QColor(120, 0, 0),
    });
    return table;
}

QImage editorIcon(const Fonts& fonts, int size)
{
    const int unit = size / 16;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);

    // Swatches along the foot: red, yellow, green, blue, framed in black.
    const QRect strip(0, size - 5 * unit, size, 5 * unit);
    const std::array<QColor, 4> swatches = { QColor(200, 24, 24), QColor(240, 200, 0),
                                             QColor(24, 150, 48), QColor(32, 96, 224) };
    const int swatchWidth = strip.width() / int(swatches.size());
    for (int i = 0; i < int(swatches.size()); ++i)
        painter.fillRect(QRect(strip.left() + i * swatchWidth, strip.top(), swatchWidth, strip.height()),
                         swatches[i]);
    painter.setPen(Qt::black);
    painter.drawRect(strip.adjusted(0, 0, -1, -1));

    // The letter is drawn without antialiasing: sixteen colours have no greys to spare for it.
    // It is placed by its inked pixels, centred across and `unit` above the strip.
    const QFont letterFont = pixelFont(fonts.dejaVuSans, 12 * unit, QFont::Bold, false);
    const QString letter = QStringLiteral("A");
    const QRect ink = QFontMetrics(letterFont).tightBoundingRect(letter);
    const QPoint origin((size - ink.width()) / 2 - ink.left(), strip.top() - unit - 1 - ink.bottom());
    painter.setFont(letterFont);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(origin, letter);
    painter.end();
    return quantised(withBinaryAlpha(image), iconPalette());
}

void renderEditorIcons(const SourceTree& tree, const Fonts& fonts)
{
    tree.writePng(QStringLiteral("src/editor/images/editor16.png"), editorIcon(fonts, 16));
    tree.writePng(QStringLiteral("src/editor/images/editor32.png"), editorIcon(fonts, 32));
}

// ---- the help viewer's toolbar ------------------------------------------------------------------

// The arrows' shading runs from a light gloss at the top to navy at the bottom; the outline is
// the darkest stop. The palette samples the same stops, so the arrows quantise with little loss.
struct ToneStop {
    double at;
    QColor colour;
};
const std::array<ToneStop, 5> arrowTones = { {
    { 0.00, QColor(200, 230, 255) },
    { 0.45, QColor(110, 175, 250) },
    { 0.55, QColor(30, 110, 220) },
    { 0.85, QColor(10, 70, 180) },
    { 1.00, QColor(0, 36, 104) },
} };

QColor arrowTone(double t)
{
    for (std::size_t i = 1; i < arrowTones.size(); ++i) {
        if (t <= arrowTones[i].at) {
            const ToneStop& from = arrowTones[i - 1];
            const ToneStop& to = arrowTones[i];
            return mix(from.colour, to.colour, (t - from.at) / (to.at - from.at));
        }
    }
    return arrowTones.back().colour;
}

QList<QRgb> arrowPalette()
{
    // 84 tones at full, two-thirds and one-third opacity, plus transparent: 253 entries.
    constexpr int tones = 84;
    QList<QRgb> table { qRgba(0, 0, 0, 0) };
    for (const int alpha : { 255, 170, 85 }) {
        for (int i = 0; i < tones; ++i) {
            QColor colour = arrowTone(double(i) / (tones - 1));
            colour.setAlpha(alpha);
            table.append(colour.rgba());
        }
    }
    return table;
}

// A left-pointing arrow; forward is its mirror image.
QImage backArrow(double scale = 1.0)
{
    QImage image(scaled(32, scale), scaled(32, scale), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QPolygonF arrow({ QPointF(2.5, 16), QPointF(15.5, 3.5), QPointF(15.5, 10.5), QPointF(29.5, 10.5),
                            QPointF(29.5, 21.5), QPointF(15.5, 21.5), QPointF(15.5, 28.5) });
    QLinearGradient shading(0, 3.5, 0, 28.5);
    // The fill spreads every tone but the last, the outline's, over the arrow's height.
    const double fillEnd = arrowTones[arrowTones.size() - 2].at;
    for (std::size_t i = 0; i + 1 < arrowTones.size(); ++i)
        shading.setColorAt(arrowTones[i].at / fillEnd, arrowTones[i].colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(QPen(arrowTones.back().colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(shading);
    painter.drawPolygon(arrow);
    painter.end();
    return image;
}

QImage homePicture(double scale = 1.0)
{
    QImage image(scaled(32, scale), scaled(32, scale), QImage::Format_RGB32);
    image.fill(buttonFace);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QColor ink(48, 32, 24);

    // Chimney first, so the roof overlaps its foot.
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(QColor(150, 60, 40));
    painter.drawRect(QRectF(20.5, 4.5, 4, 8));

    // Walls.
    QLinearGradient wall(0, 14, 0, 28);
    wall.setColorAt(0, QColor(255, 246, 220));
    wall.setColorAt(1, QColor(226, 206, 160));
    painter.setBrush(wall);
    painter.drawRect(QRectF(6.5, 14.5, 19, 14));

    // Roof.
    QLinearGradient roof(0, 3, 0, 17);
    roof.setColorAt(0, QColor(236, 80, 56));
    roof.setColorAt(1, QColor(160, 28, 20));
    painter.setBrush(roof);
    painter.drawPolygon(QPolygonF({ QPointF(2.5, 16.5), QPointF(16, 3.5), QPointF(29.5, 16.5) }));

    // Door and window.
    painter.setBrush(QColor(120, 72, 32));
    painter.drawRect(QRectF(10.5, 19.5, 5, 9));
    painter.setBrush(QColor(150, 200, 250));
    painter.drawRect(QRectF(18.5, 18.5, 6, 6));
    painter.drawLine(QPointF(21.5, 18.5), QPointF(21.5, 24.5));
    painter.drawLine(QPointF(18.5, 21.5), QPointF(24.5, 21.5));

    // Ground.
    painter.setPen(QPen(QColor(60, 130, 40), 1.0));
    painter.drawLine(QPointF(2, 29.5), QPointF(30, 29.5));
    painter.end();
    return image;
}

void renderHelpToolbar(const SourceTree& tree)
{
    const QList<QRgb> table = arrowPalette();
    const QImage back = backArrow();
    tree.writePng(QStringLiteral("src/help/images/back.png"), quantised(back, table));
    tree.writePng(QStringLiteral("src/help/images/forward.png"),
                  quantised(back.mirrored(true, false), table));
    tree.writePng(QStringLiteral("src/help/images/home.png"), homePicture());
    for (const double scale : kScales) {
        const QImage sharper = backArrow(scale);
        tree.writePng(scaledName(QStringLiteral("src/help/images/back.png"), scale), quantised(sharper, table));
        tree.writePng(scaledName(QStringLiteral("src/help/images/forward.png"), scale),
            quantised(sharper.mirrored(true, false), table));
        tree.writePng(scaledName(QStringLiteral("src/help/images/home.png"), scale), homePicture(scale));
    }
}

// ---- the help viewer's window icon: a wristwatch ------------------------------------------------

QImage wristwatchIcon(int size)
{
    // Drawn without antialiasing, on a 16-unit grid: sixteen colours leave no room for blends.
    const int unit = size / 16;
    const QColor darkBrown(96, 56, 24);
    const QColor brown(150, 96, 48);
    const QColor rim(64, 64, 64);
    const QColor steel(192, 192, 192);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    const QRect strap(5 * unit, 0, 6 * unit, size);
    painter.fillRect(strap, darkBrown);
    painter.fillRect(strap.adjusted(unit, 0, -unit, 0), brown);
    painter.fillRect(QRect(13 * unit, 7 * unit, 2 * unit, 2 * unit), QColor(128, 128, 128)); // crown
    painter.end();

    // The case and the dial as rings by each pixel centre's distance from the middle;
    // the rim stays one pixel wide at either size.
    const double middle = size / 2.0;
    const double caseRadius = 6.0 * unit;
    const double dialRadius = 4.0 * unit;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double distance = std::hypot(x + 0.5 - middle, y + 0.5 - middle);
            if (distance <= dialRadius)
                image.setPixelColor(x, y, Qt::white);
            else if (distance <= caseRadius - 1.0)
                image.setPixelColor(x, y, steel);
            else if (distance <= caseRadius)
                image.setPixelColor(x, y, rim);
        }
    }

    painter.begin(&image);
    const bool large = size >= 32;
    const int handWidth = unit;
    const int pivot = size / 2 - (handWidth + 1) / 2; // the hands' shared corner, on the middle
    const int dial = int(dialRadius);
    const int centre = size / 2;
    if (large) {
        // The larger dials have room for marks at twelve, three, six and nine, on the dial's edge.
        const int near = centre - dial;
        const int far = centre + dial - unit;
        const std::array<QPoint, 4> marks = { QPoint(pivot, near), QPoint(pivot, far), QPoint(near, pivot),
                                              QPoint(far, pivot) };
        for (const QPoint& mark : marks)
            painter.fillRect(QRect(mark, QSize(unit, unit)), rim);
    }
    // Minute hand at twelve, hour hand at three, like the menu's clock symbol.
    const int minuteTop = large ? centre - (5 * unit) / 2 : 4;
    const int hourEnd = large ? centre + (3 * unit) / 2 : 9;
    painter.fillRect(QRect(QPoint(pivot, minuteTop), QPoint(pivot + handWidth - 1, pivot + handWidth - 1)),
                     Qt::black);
    painter.fillRect(QRect(QPoint(pivot, pivot), QPoint(hourEnd, pivot + handWidth - 1)), Qt::black);
    painter.end();
    return quantised(image, iconPalette());
}

void renderHelpIcons(const SourceTree& tree)
{
    tree.writePng(QStringLiteral("src/help/images/help16.png"), wristwatchIcon(16));
    tree.writePng(QStringLiteral("src/help/images/help32.png"), wristwatchIcon(32));
}

// ---- the program's icon: the same wristwatch in every size Windows shows ------------------------

// One image of an icon file: 32-bit BGRA rows bottom-up over twice the height (the colour
// rows, then the 1-bit mask Windows still reads for the transparency of older surfaces).
QByteArray iconBitmap(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    QByteArray bytes;
    appendLe32(bytes, 40);
    appendLe32(bytes, size);
    appendLe32(bytes, 2 * size);
    appendLe16(bytes, 1);
    appendLe16(bytes, 32);
    for (int field = 0; field < 6; ++field)
        appendLe32(bytes, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            bytes.append(char(qBlue(row[x])));
            bytes.append(char(qGreen(row[x])));
            bytes.append(char(qRed(row[x])));
            bytes.append(char(qAlpha(row[x])));
        }
    }
    const int maskRowBytes = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray maskRow(maskRowBytes, '\0');
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            if (qAlpha(row[x]) < 128)
                maskRow[x / 8] = char(maskRow[x / 8] | (0x80 >> (x % 8)));
        }
        bytes.append(maskRow);
    }
    return bytes;
}

// An icon file: the sizes below 256 as bitmaps, 256 as PNG (the form Windows takes for it).
QByteArray iconFile(const QList<QImage>& images)
{
    QList<QByteArray> entries;
    for (const QImage& image : images) {
        if (image.width() < 256) {
            entries.append(iconBitmap(image));
            continue;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
            throw std::runtime_error("cannot encode the 256-pixel icon");
        entries.append(png);
    }
    QByteArray bytes;
    appendLe16(bytes, 0);
    appendLe16(bytes, 1); // an icon, not a cursor
    appendLe16(bytes, std::uint16_t(images.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        bytes.append(char(size >= 256 ? 0 : size)); // 0 stands for 256
        bytes.append(char(size >= 256 ? 0 : size));
        bytes.append('\0'); // no palette
        bytes.append('\0');
        appendLe16(bytes, 1);
        appendLe16(bytes, 32);
        appendLe32(bytes, std::uint32_t(entries[i].size()));
        appendLe32(bytes, offset);
        offset += std::uint32_t(entries[i].size());
    }
    for (const QByteArray& entry : entries)
        bytes.append(entry);
    return bytes;
}

void renderProgramIcon(const SourceTree& tree)
{
    QList<QImage> images;
    for (const int size : { 16, 32, 48, 64, 256 })
        images.append(wristwatchIcon(size));
    tree.writeBytes(QStringLiteral("src/resources/trayface.ico"), iconFile(images));
}

} // namespace

int main(int argc, char* argv[])
{
    // Draws into images only; no display is needed or wanted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // FreeType's classic TrueType interpreter hints stems across as well as up, which keeps
    // the 11-px button labels crisp; the newer default hints vertically only.
    qputenv("FREETYPE_PROPERTIES", "truetype:interpreter-version=35");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: trayface-artwork <repo-root>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo(QDir(root).filePath("CMakeLists.txt")).isFile()) {
        std::fprintf(stderr, "%s does not look like the trayface source tree\n", argv[1]);
        return 2;
    }
    try {
        const SourceTree tree(root);
        const Fonts fonts = loadFonts();
        writeFaceBitmap(tree);
        renderMenuSideBanner(tree, fonts);
        for (const double scale : kScales)
            renderMenuSideBanner(tree, fonts, scale);
        renderSpinButtons(tree);
        renderRedArrowCursor(tree);
        renderDialogButtons(tree, fonts);
        renderEditorIcons(tree, fonts);
        renderHelpToolbar(tree);
        renderHelpIcons(tree);
        renderProgramIcon(tree);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "trayface-artwork: %s\n", error.what());
        return 1;
    }
    return 0;
}
