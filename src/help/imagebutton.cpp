#include "help/imagebutton.h"

#include <QMouseEvent>

#include <utility>

namespace help {

ImageButton::ImageButton(QWidget* parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::NoFrame);
    setCursor(Qt::ArrowCursor);
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressed = std::exchange(m_pressed, false);
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace help
