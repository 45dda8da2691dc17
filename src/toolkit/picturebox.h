#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

namespace toolkit {

// A picture box: a persistent picture, optionally sizing itself to it, and a text layer on
// top that print() writes at the print position, without filling the characters' background,
// and cls() clears. Repaints only when what it shows has changed.
class PictureBox final : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

    void setAutoSize(bool autoSize);
    // Draws the picture over the whole box instead of at its own size; the box keeps its size.
    void setStretched(bool stretched);
    bool stretched() const { return m_stretched; }
    // Draws the picture at its own size times scale, smoothly, from the box's corner; the box
    // keeps its size and cuts what goes beyond it.
    void setPictureScale(double scale);
    double pictureScale() const { return m_pictureScale; }
    void setBackColor(const QColor& color);
    QColor backColor() const { return m_backColor; }
    void setForeColor(const QColor& color);
    QColor foreColor() const { return m_foreColor; }
    void setBordered(bool bordered);

    // Erases the printed text and returns the print position to the top-left corner.
    void cls();
    // Prints one line at the print position in the current font and fore colour, then moves
    // the print position to the start of the next line.
    void print(const QString& text);
    // The same in another font than the box's own, which stays as it is.
    void print(const QString& text, const QFont& font);

    // The printed lines, in order.
    QStringList printedText() const;

signals:
    void clicked();
    // The font or the fore colour changed: text printed from now on looks different.
    void styleChanged();
    // setPicture put a picture on the box.
    void pictureChanged();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct PrintedLine {
        QPoint position;
        QString text;
        QFont font;
        QColor color;
        friend bool operator==(const PrintedLine&, const PrintedLine&) = default;
    };

    void textChanged();
    void repaintIfChanged();
    void fitToPicture();
    int lineHeight(const QFont& font);

    QImage m_picture;
    QColor m_backColor { Qt::white };
    QColor m_foreColor { Qt::black };
    bool m_autoSize = false;
    bool m_stretched = false;
    double m_pictureScale = 1;
    bool m_bordered = false;
    std::vector<PrintedLine> m_lines;
    std::vector<PrintedLine> m_paintedLines;
    QPoint m_printPosition;
    std::optional<QFont> m_lineHeightFont;
    int m_lineHeight = 0;
    bool m_repaintCheckPending = false;
    bool m_checkEachTurn = false;
};

} // namespace toolkit
