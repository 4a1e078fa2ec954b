#pragma once

#include "SVOptionsContext.h"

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
