/*
 * Builds mouse events by hand and sends them synchronously, so the widget's handlers have run by
 * the time a helper returns.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse presses and releases delivered straight to a widget, as the window system would.
namespace helptest {

inline void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint position)
{
    // Qt reports the buttons still down after the event: a left press carries LeftButton, its
    // release carries none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(position), QPointF(widget->mapToGlobal(position)), button, held,
        Qt::NoModifier);
    // sendEvent does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* widget, Qt::MouseButton button, QPoint position)
{
    sendMouse(widget, QEvent::MouseButtonPress, button, position);
}

inline void release(QWidget* widget, Qt::MouseButton button, QPoint position)
{
    sendMouse(widget, QEvent::MouseButtonRelease, button, position);
}

inline void click(QWidget* widget, Qt::MouseButton button, QPoint position)
{
    press(widget, button, position);
    release(widget, button, position);
}

} // namespace helptest
