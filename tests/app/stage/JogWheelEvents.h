#pragma once

#include "support/ToolbarTestEvents.h"

#include "controls/SVJogWheelStrip.h"
#include "controls/SVNumericTextField.h"

#include <QKeyEvent>
#include <initializer_list>

// Drags on the control bar's strips along their middle, and text committed in its fields.
namespace jogwheelevents {

inline QPointF at(const QWidget *strip, double x)
{
    return {x, strip->height() / 2.0};
}

inline void press(SVJogWheelStrip *strip, double x)
{
    toolbartests::press(strip, at(strip, x));
}

inline void moveTo(SVJogWheelStrip *strip, double x)
{
    toolbartests::drag(strip, at(strip, x));
}

inline void release(SVJogWheelStrip *strip, double x)
{
    toolbartests::release(strip, at(strip, x));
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
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(field, &key);
    }
}

} // namespace jogwheelevents
