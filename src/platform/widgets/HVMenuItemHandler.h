#pragma once

#include <QAction>
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One entry of a menu command table: serves the menu items whose identifier (the action's object name)
// equals its own, or, for an identifier ending in "*", begins with the text before the "*". Every function
// gets the item being validated or chosen; the item's tag is its data() as an integer.
struct HVMenuItemHandler {
    enum class State { off = 0, on = 1, mixed = -1 };

    QString identifier;
    // None leaves the item's own title or image.
    std::function<std::optional<QString>(QAction &item)> title;
    std::function<std::optional<QIcon>(QAction &item)> image;
    // Unset: off.
    std::function<State(QAction &item)> state;
    // Unset: enabled.
    std::function<bool(QAction &item)> isEnabled;
    std::function<void(QAction &item)> action;

    bool serves(const QString &itemIdentifier) const
    {
        if (identifier.endsWith(u'*'))
            return itemIdentifier.startsWith(QStringView(identifier).chopped(1));
        return identifier == itemIdentifier;
    }
};

using HVMenuItemHandlers = std::vector<HVMenuItemHandler>;
