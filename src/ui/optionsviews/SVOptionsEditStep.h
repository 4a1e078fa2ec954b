#pragma once

#include "SVOptionsContext.h"

#include "platform/foundation/UndoGroupGuard.h"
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
    const auto undo = SVOptionsContext::undoManagerOf(control);
    platform::UndoGroupGuard step(undo.get(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    if (onBegan)
        onBegan();
    if (write)
        write();
    if (onEnded)
        onEnded();
    step.setActionName(SVOptionsContext::undoNameOf(control));
}

// A menu's paste, reset or preset as one undo step of the undo manager of the control's options context,
// named `name` while it is open; a step that wrote nothing is dropped with its name, leaving the one before
// as it was named.
inline void performNamedStep(const QWidget *control, const QString &name, const std::function<void()> &write)
{
    const auto undo = SVOptionsContext::undoManagerOf(control);
    const platform::UndoGroupGuard step(undo.get(), name, platform::UndoGroupGuard::Placement::ownStep);
    if (write)
        write();
}
