#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A double-click as the toolkit delivers one from the window system: a press and a release,
// then the second press as a double-click event alone, and its release.
namespace testmouse {

inline void send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint position)
{
    QMouseEvent event(type, QPointF(position), QPointF(widget->mapToGlobal(position)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void doubleClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint position = QPoint(2, 2))
{
    send(widget, QEvent::MouseButtonPress, button, button, position);
    send(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, position);
    send(widget, QEvent::MouseButtonDblClick, button, button, position);
    send(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, position);
}

} // namespace testmouse
