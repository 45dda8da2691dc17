#include "toolkit/picturebox.h"

#include <QAbstractEventDispatcher>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace toolkit {

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The event loop announces each turn, before it waits and when it goes on without waiting.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PictureBox::repaintIfChanged);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &PictureBox::repaintIfChanged);
        m_checkEachTurn = true;
    }
}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture;
    fitToPicture();
    update();
    emit pictureChanged();
}

void PictureBox::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fitToPicture();
}

void PictureBox::setStretched(bool stretched)
{
    if (stretched == m_stretched)
        return;
    m_stretched = stretched;
    fitToPicture();
    update();
}

void PictureBox::setPictureScale(double scale)
{
    if (scale == m_pictureScale)
        return;
    m_pictureScale = scale;
    fitToPicture();
    update();
}

void PictureBox::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void PictureBox::setForeColor(const QColor& color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    emit styleChanged();
}

void PictureBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        emit styleChanged();
    QWidget::changeEvent(event);
}

void PictureBox::setBordered(bool bordered)
{
    m_bordered = bordered;
    update();
}

void PictureBox::fitToPicture()
{
    if (m_autoSize && !m_stretched && m_pictureScale == 1 && !m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
}

void PictureBox::cls()
{
    m_lines.clear();
    m_printPosition = QPoint(0, 0);
    textChanged();
}

void PictureBox::print(const QString& text)
{
    print(text, font());
}

void PictureBox::print(const QString& text, const QFont& font)
{
    m_lines.push_back({ m_printPosition, text, font, m_foreColor });
    m_printPosition = QPoint(0, m_printPosition.y() + lineHeight(font));
    textChanged();
}

// The clock prints in the same font every second: its height is asked of the font engine only
// when the font is another one.
int PictureBox::lineHeight(const QFont& font)
{
    if (!m_lineHeightFont || !(m_lineHeightFont->isCopyOf(font) || *m_lineHeightFont == font)) {
        m_lineHeightFont = font;
        m_lineHeight = QFontMetrics(*m_lineHeightFont).height();
    }
    return m_lineHeight;
}

QStringList PictureBox::printedText() const
{
    QStringList lines;
    for (const PrintedLine& line : m_lines)
        lines << line.text;
    return lines;
}

// A cls() followed by the same print() is the clock's every second; the check waits for the
// event loop's next turn so that such a pair costs no repaint. Waiting for the turn that the
// loop announces anyway costs no event of its own, so no extra wake-up of the loop; and the
// repaint is done there and then, since a posted one would cost the loop another turn (on
// Windows also a message to itself and a timer of Qt's, each a request to the Wine server).
void PictureBox::textChanged()
{
    if (m_repaintCheckPending)
        return;
    m_repaintCheckPending = true;
    if (!m_checkEachTurn)
        QMetaObject::invokeMethod(this, &PictureBox::repaintIfChanged, Qt::QueuedConnection);
}

void PictureBox::repaintIfChanged()
{
    if (!m_repaintCheckPending)
        return;
    m_repaintCheckPending = false;
    if (m_lines != m_paintedLines)
        repaint();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    const int inset = m_bordered ? 2 : 0;
    if (m_stretched && !m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect().adjusted(inset, inset, -inset, -inset), m_picture);
    } else if (m_pictureScale != 1 && !m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(inset, inset, m_picture.width() * m_pictureScale, m_picture.height() * m_pictureScale),
            m_picture);
    } else if (!m_picture.isNull())
        painter.drawImage(inset, inset, m_picture);
    for (const PrintedLine& line : m_lines) {
        painter.setFont(line.font);
        painter.setPen(line.color);
        const QFontMetrics metrics(line.font);
        painter.drawText(line.position + QPoint(inset, inset + metrics.ascent()), line.text);
    }
    if (m_bordered) {
        // A sunken edge, as list and text boxes have.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    m_paintedLines = m_lines;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace toolkit
