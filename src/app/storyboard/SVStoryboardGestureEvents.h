#pragma once

#include "stage/SVMacStageGesture.h"

#include <QEvent>
#include <QGraphicsObject>
#include <QSinglePointEvent>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class SVSlideObject;

// What the storyboard's gestures read of a press. Control-click (Meta here) counts as a context click, as a
// secondary click does; the second press of a double click arrives as a double-click event.
namespace SVStoryboardGestureEvents {

inline Qt::KeyboardModifiers modifiers(const QSinglePointEvent &event)
{
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

inline bool isContextMenu(const QSinglePointEvent &event)
{
    return event.button() == Qt::RightButton ||
           (event.button() == Qt::LeftButton && event.modifiers().testFlag(Qt::MetaModifier));
}

inline bool isLeftMouseDown(const QSinglePointEvent &event)
{
    return event.button() == Qt::LeftButton &&
           (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick);
}

// 1 for a press, 2 for the second press of a double click, 0 for anything else.
inline int clickCount(const QSinglePointEvent &event)
{
    if (event.type() == QEvent::MouseButtonPress)
        return 1;
    return event.type() == QEvent::MouseButtonDblClick ? 2 : 0;
}

// Sets the item's lists to the gestures that were built, in the given order.
void installGestures(SVMacGestureMixin &item, std::initializer_list<std::optional<SVMacGesture>> authoring,
                     std::initializer_list<std::optional<SVMacGesture>> playback);

// A double click (its second press) inside the item's bounds runs the action; nothing once the item has gone.
SVMacGesture doubleClickGesture(QGraphicsObject &item, std::function<void()> action);

// While playing, any click on the item asks the stage, by the notification "jumpToSlide", to jump to the
// slide the function answers at the release; a slide without an index asks nothing.
SVMacGesture jumpToSlideGesture(std::function<std::shared_ptr<SVSlideObject>()> slide);

} // namespace SVStoryboardGestureEvents
