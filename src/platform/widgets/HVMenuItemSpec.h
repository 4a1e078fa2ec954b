#pragma once

#include "HVMenuItemHandler.h"

#include <QIcon>
#include <QString>
#include <functional>
#include <vector>

// One menu entry that a view offers for a menu of its owner's making: its image, its
// title, the test that enables it (asked each time the menu is shown, not fixed when the entry is made),
// its check-mark state and what choosing it does.
struct HVMenuItemSpec {
    using State = HVMenuItemHandler::State;

    // A null icon: no image.
    QIcon image;
    QString title;
    // Unset: enabled.
    std::function<bool()> isEnabled;
    State state = State::off;
    std::function<void()> action;
    // What a menu bound to an integer writes when this entry is chosen (the entry's own action aside).
    int value = 0;
    // A line between groups of entries; nothing else of the entry counts.
    bool isSeparator = false;

    static HVMenuItemSpec separator()
    {
        HVMenuItemSpec item;
        item.isSeparator = true;
        return item;
    }

    bool enabled() const { return !isEnabled || isEnabled(); }
    void perform() const
    {
        if (action)
            action();
    }
};

using HVMenuItemSpecs = std::vector<HVMenuItemSpec>;
