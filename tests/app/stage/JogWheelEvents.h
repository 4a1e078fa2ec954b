#pragma once

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <initializer_list>

// Mouse and key events as the window system delivers them, for the control bar's strips and fields.
namespace jogwheelevents {

inline void sendMouse(QWidget *widget, QEvent::Type type, double x, Qt::MouseButtons held)
{
    const QPointF position(x, widget->height() / 2.0);
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void press(SVJogWheelStrip *strip, double x)
{
    sendMouse(strip, QEvent::MouseButtonPress, x, Qt::LeftButton);
}

inline void moveTo(SVJogWheelStrip *strip, double x)
{
    sendMouse(strip, QEvent::MouseMove, x, Qt::LeftButton);
}

inline void release(SVJogWheelStrip *strip, double x)
{
    sendMouse(strip, QEvent::MouseButtonRelease, x, Qt::NoButton);
}

// A drag from x through each of the points, released at the last one.
inline void drag(SVJogWheelStrip *strip, double x, std::initializer_list<double> through)
{
    press(strip, x);
    double last = x;
    for (const double point : through) {
        moveTo(strip, point);
        last = point;
    }
    release(strip, last);
}

// The text typed into the field and committed with Return.
inline void commit(SVNumericTextField *field, const QString &text)
{
    field->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(field, &release);
}

} // namespace jogwheelevents
