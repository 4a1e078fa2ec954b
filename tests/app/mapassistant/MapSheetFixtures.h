#pragma once

// What the tests of the map assistant's sheet share: mouse input sent to a widget as the window system
// delivers it (a press, moves with the button held, a release), offscreen.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

namespace mapsheetfixtures {

inline void sendMouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void press(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void moveHeld(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

inline void release(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// A click without moving.
inline void click(QWidget &widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(widget, at, modifiers);
    release(widget, at, modifiers);
}

// A press at the first point, moves through the others with the button held and a release at the last.
inline void drag(QWidget &widget, const std::vector<QPointF> &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (path.empty())
        return;
    press(widget, path.front(), modifiers);
    for (std::size_t index = 1; index < path.size(); ++index)
        moveHeld(widget, path[index], modifiers);
    release(widget, path.back(), modifiers);
}

} // namespace mapsheetfixtures
