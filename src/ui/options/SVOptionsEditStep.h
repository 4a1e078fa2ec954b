#pragma once

#include "SVOptionsContext.h"

#include "platform/foundation/HVUndoGroupingHelper.h"
#include "platform/foundation/UndoManager.h"

#include <QString>
#include <functional>

class QWidget;

// A single edit of a control (a click, a typed value, a menu choice) as one undo step named after the
// control's section, however many objects the write changes: the step opens, onBegan runs, the write,
// onEnded runs, the step closes. Either callback may be unset.
inline void performEditStep(const QWidget *control, const std::function<void()> &onBegan,
                            const std::function<void()> &write, const std::function<void()> &onEnded)
{
    SVOptionsEditGesture step;
    step.begin(control, onBegan);
    if (write)
        write();
    step.end(control, onEnded);
}

// A menu's paste, reset or preset as one undo step of the undo manager of the control's options context,
// named `name` while it is open; a step that wrote nothing is dropped with its name, leaving the one before
// as it was named.
inline void performNamedStep(const QWidget *control, const QString &name, const std::function<void()> &write)
{
    platform::HVUndoGroupingHelper step;
    const auto context = SVOptionsContext::of(control);
    step.setUndoManager(context ? context->undoManager.lock() : nullptr);
    step.beginUndoGrouping();
    if (write)
        write();
    step.endUndoGrouping(name);
}
