#pragma once

#include <QLabel>

namespace toolkit {

// A picture that acts as a button: no border, no hover or pressed look. It reacts to a click
// of the left mouse button (pressed and released over it), once per double-click too, takes no
// keyboard focus and has no key.
class ImageButton final : public QLabel {
    Q_OBJECT

public:
    explicit ImageButton(const QPixmap& picture, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_leftPressed = false;
};

} // namespace toolkit
