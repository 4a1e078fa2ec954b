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
    // A heading over a group of entries: only its title counts, and it cannot be chosen.
    bool isSectionHeading = false;
    // Whether choosing the entry writes its value into a menu bound to an integer; an entry that only runs
    // its action writes nothing and is never marked as the bound value's.
    bool writesValue = true;

    static HVMenuItemSpec separator()
    {
        HVMenuItemSpec item;
        item.isSeparator = true;
        return item;
    }
    static HVMenuItemSpec sectionHeading(const QString &title)
    {
        HVMenuItemSpec item;
        item.title = title;
        item.isSectionHeading = true;
        return item;
    }
    static HVMenuItemSpec actionItem(const QIcon &image, const QString &title, std::function<void()> action)
    {
        HVMenuItemSpec item;
        item.image = image;
        item.title = title;
        item.action = std::move(action);
        item.writesValue = false;
        return item;
    }
    // An entry that stands for a value: neither a separator, a heading nor an action of its own.
    bool isRegular() const { return !isSeparator && !isSectionHeading && writesValue; }

    bool enabled() const { return !isEnabled || isEnabled(); }
    void perform() const
    {
        if (action)
            action();
    }
};

using HVMenuItemSpecs = std::vector<HVMenuItemSpec>;
