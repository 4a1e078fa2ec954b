#pragma once

#include "HVMenuItemSpec.h"

#include "platform/foundation/Binding.h"

#include <QPoint>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

// Menus of menu item descriptions. The menu is made anew each time it opens, with each entry's enabled flag
// and state asked then; choosing an entry runs its action and, when the menu is bound to an integer, writes
// the entry's value into the binding (which also marks the entry whose value it holds as checked).
namespace hvpopupmenu {

using Items = std::function<HVMenuItemSpecs()>;

// A new menu of the items, owned by the caller.
QMenu *makeMenu(const HVMenuItemSpecs &items, const std::optional<platform::Binding<int>> &value,
                QWidget *parent = nullptr);

// A press of the left button on the view opens the menu of `items` below it, `margin` points down from its
// bottom edge. Shown menus run through `exec`; tests put their own there to choose an entry instead. The
// attachment lives as long as the view.
void attach(QWidget *view, Items items, std::optional<platform::Binding<int>> value = std::nullopt, int margin = 0);

// Shows the menu at the place through the hook below, as attached menus are shown.
void show(QMenu &menu, const QPoint &globalPosition);

// How an attached menu is shown: the menu and where, answering when it has closed. The default runs QMenu::exec.
using Exec = std::function<void(QMenu &menu, const QPoint &globalPosition)>;
void setExec(Exec exec);

} // namespace hvpopupmenu
