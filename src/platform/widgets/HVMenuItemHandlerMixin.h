#pragma once

#include "HVMenuItemHandler.h"

#include <QList>

class QAction;
class QWidget;

// What an owner of a menu command table answers for the menu items: it finds the handler of an item and
// validates or executes the item through it. A table is searched in order; the first handler that serves
// the item's identifier wins, so a specific identifier must come before a "*" handler of its prefix.
class HVMenuItemHandlerMixin {
public:
    virtual ~HVMenuItemHandlerMixin() = default;

    virtual const HVMenuItemHandlers &menuItemHandlers() const = 0;

    // The first handler of the table that serves the item; null when none does or the item has no
    // identifier.
    const HVMenuItemHandler *handler(const QAction &item) const;
    static const HVMenuItemHandler *handler(const HVMenuItemHandlers &handlers, const QString &identifier);

    // Gives the item the handler's title and image (where the handler has one) and its state; answers the
    // handler's enabled flag.
    static bool validate(QAction &item, const HVMenuItemHandler &handler);
    static void execute(QAction &item, const HVMenuItemHandler &handler);

    // Unserved items are disabled and do nothing.
    virtual bool validateMenuItem(QAction &item);
    virtual void executeMenuItem(QAction *item);

    // The check-mark state the last validation gave the item (off for an item never validated).
    static HVMenuItemHandler::State state(const QAction &item);
    // The item's tag: its data() as an integer, 0 when it has none.
    static int tag(const QAction &item);
};

// Every item under the menu root (a menu bar or a menu) whose identifier is the given one.
QList<QAction *> hvMenuItems(const QWidget &menuRoot, const QString &identifier);
