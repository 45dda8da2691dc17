#pragma once

#include <QLabel>

namespace editor {

// A push button drawn by its picture alone: it reacts to a click of the left mouse button
// (pressed and released over it), takes no keyboard focus and has no key.
class ImageButton final : public QLabel {
    Q_OBJECT

public:
    explicit ImageButton(const QPixmap& picture, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_leftPressed = false;
};

} // namespace editor
