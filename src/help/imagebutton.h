#pragma once

#include <QLabel>

namespace help {

// A plain picture that acts as a button: no border, no hover or pressed look, the ordinary
// arrow cursor. A left press released over it is a click.
class ImageButton final : public QLabel {
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace help
