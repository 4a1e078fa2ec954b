#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <QIcon>
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;

// The stage's context menus are built afresh for each request with every item's enabling, state and
// action fixed at that moment; the menu never asks anyone to validate them again.
namespace SVMacStageMenu {

// Property of an item: its indentation level (0 unless set).
inline constexpr const char *indentationProperty = "indentationLevel";
// Property of an item: its HVMenuItemHandler::State as an integer (mixed is -1).
inline constexpr const char *stateProperty = "menuItemState";

struct Item {
    Item(QString title, QKeySequence key = {}, HVMenuItemHandler::State state = HVMenuItemHandler::State::off,
         bool enabled = true, std::function<void()> action = {}, int indentation = 0)
        : title(std::move(title)), key(std::move(key)), state(state), enabled(enabled), action(std::move(action)),
          indentation(indentation)
    {
    }
    QString title;
    QKeySequence key;
    HVMenuItemHandler::State state = HVMenuItemHandler::State::off;
    bool enabled = true;
    std::function<void()> action;
    int indentation = 0;
    QIcon image;
};

// A new, empty menu that the caller owns.
QMenu *makeMenu();
QAction *addItem(QMenu &menu, Item item);
// Appends an item carrying a new submenu and answers the submenu.
QMenu *addSubMenu(QMenu &menu, const QString &title);

} // namespace SVMacStageMenu
