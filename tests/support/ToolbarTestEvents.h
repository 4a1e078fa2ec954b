#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace toolbartests {

// One mouse event delivered to the widget as the window system would, with the buttons held after it.
inline void mouse(QWidget *widget, QEvent::Type type, QPointF position, Qt::MouseButtons held,
                  Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget *widget, QPointF position)
{
    mouse(widget, QEvent::MouseButtonPress, position, Qt::LeftButton);
}
inline void drag(QWidget *widget, QPointF position)
{
    mouse(widget, QEvent::MouseMove, position, Qt::LeftButton);
}
inline void release(QWidget *widget, QPointF position)
{
    mouse(widget, QEvent::MouseButtonRelease, position, Qt::NoButton);
}
inline void click(QWidget *widget, QPointF position)
{
    press(widget, position);
    release(widget, position);
}

} // namespace toolbartests
