#include "toolkit/imagebutton.h"

#include <QMouseEvent>

namespace toolkit {

ImageButton::ImageButton(const QPixmap& picture, QWidget* parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::NoFrame);
    setPixmap(picture);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_leftPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    event->accept();
    if (click)
        emit clicked();
}

// The second press of a double-click comes as this event alone; the widget's default would
// take it for a press, and its release for a second click.
void ImageButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace toolkit
